#!/usr/bin/env python3
"""Writes the seeds of plot_order_fuzz into tests/fuzz/corpus/plot_order_fuzz/.

The target reads every field with FuzzedDataProvider's ConsumeIntegralInRange, which takes the
bytes of each value from the end of the input, most significant first, as many as the range
needs; so a seed is the fields' bytes in reading order, turned round.
"""
import pathlib
import random

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus" / "plot_order_fuzz"


class Seed:
    def __init__(self):
        self.stream = bytearray()

    def field(self, value, lo, hi):
        assert lo <= value <= hi, (value, lo, hi)
        span, width = hi - lo, 0
        while width < 4 and (span >> (8 * width)) > 0:
            width += 1
        self.stream += (value - lo).to_bytes(width, "big") if width else b""
        return self

    def data(self):
        return bytes(reversed(self.stream))


def layer(seed, g1, g2, copies=1, hole=10, slow=1, step=0, side=0, movement=1, turn=0,
          scale=100, hidden=False, colours=()):
    seed.field(g1, 10, 144).field(g2, 10, 144).field(hole, 0, 10).field(slow, 1, 3)
    seed.field(step, 0, 5).field(side, 0, 1).field(movement, 0, 1)
    seed.field(turn, -36000, 36000).field(copies, 1, 360).field(scale, 5, 100)
    seed.field(0 if hidden else 1, 0, 4).field(len(colours), 0, 4)
    for c in colours:
        seed.field(c, 0, 5)


def design(layers, width=800, height=600, page=1, orientation=2, margin=10, min_step=1):
    seed = Seed().field(0, 0, 1)
    seed.field(width, 16, 2000).field(height, 16, 2000).field(page, 0, 3)
    seed.field(orientation, 0, 2).field(margin, 0, 60).field(min_step, 0, 20)
    seed.field(len(layers), 1, 4)
    for kwargs in layers:
        layer(seed, **kwargs)
    return seed.data()


def strokes(pens, grid, rng):
    seed = Seed().field(1, 0, 1).field(len(pens), 1, 3)
    for count in pens:
        seed.field(count, 0, 300)
        for _ in range(count):
            points = rng.randint(2, 4)
            seed.field(points, 2, 4)
            for _ in range(2 * points):
                seed.field(rng.randrange(0, 401, grid), 0, 400)
    return seed.data()


def main():
    rng = random.Random(2027)
    seeds = {
        "two_colours_one_degree": design([dict(g1=96, g2=63, colours=(0, 2))], page=2),
        "three_colours_two_layers_share_pens": design(
            [dict(g1=142, g2=144, hole=9, colours=(0, 1, 2)),
             dict(g1=77, g2=31, step=3, scale=60, turn=4500, copies=3, colours=(2, 0))]),
        "wheel_copies_shrunk": design([dict(g1=100, g2=43, copies=6, scale=40, step=2)],
                                      page=3, orientation=1, margin=25, min_step=5),
        "past_the_budget": design([dict(g1=143, g2=144, copies=20)]),
        "hidden_layer_past_the_budget": design(
            [dict(g1=143, g2=144, copies=360, hidden=True), dict(g1=60, g2=25, colours=(1, 3))]),
        "no_room_on_the_page": design([dict(g1=143, g2=144, copies=360)], page=0, margin=60),
        "near_the_fuzz_limit": design([dict(g1=100, g2=21, colours=(0, 1, 2, 3))], page=2),
        "strokes_scattered": strokes([120, 80, 40], 1, rng),
        "strokes_coinciding": strokes([300, 300], 40, rng),
    }
    CORPUS.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (CORPUS / name).write_bytes(data)


if __name__ == "__main__":
    main()
