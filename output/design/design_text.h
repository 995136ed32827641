// The text form of a design, which .gyrel files hold and PNG, SVG and PDF pictures carry: the
// first line is the one-figure settings line pictures have always carried (the bottom layer and
// the design's fields), and each further layer is one more line beginning with '+'. The grammar
// is in the README.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/design/design.h"
#include "output/design/picture_settings.h"

// The longest design text read, from a .gyrel file or from a picture or animation: well above the
// longest FormatDesign writes (every layer of the largest design with every field set and all its
// colours, about 700 KB), so that every design written reads back.
inline constexpr size_t kMaxDesignTextBytes = 1 << 20;

// Why a file longer than kMaxDesignTextBytes is no design text, in words that follow its path.
std::string DesignTextTooLarge();

// Whether `text` begins as a design text does, with the program's name and a blank: a file whose
// first line this is holds a design text, whatever its name.
bool StartsAsDesignText(std::string_view text);

// Fields at their defaults are left out, except those today's line always had; so a one-layer
// design with default new fields gives exactly FormatPictureSettings' line.
std::string FormatDesign(const Design& design);

// Why a design text was refused, in words that may follow "gyrel-render: --like: 'FILE': ".
struct DesignTextError {
  std::string message;
  bool carriesNothing = false;  // no first line at all: not a design, rather than a bad one
  bool tooLarge = false;        // past the layer or point budget: a design, but too big to draw
  int errorNumber = 0;          // the file could not be read: the system's reason
};

// Reads the text leniently, field by field: a field missing, unknown, malformed or out of range
// takes its default, and lines that are neither the first line nor '+' lines are skipped. Refuses
// a text with no first line, a '+' line before the first line, more than kMaxDesignLayers layers
// or more than kMaxDesignPoints points, and a layer whose track cannot be, or cannot take its
// wheel ("'+ g1=40; track=polygon': corner must be less than g1 (40) for a polygon track").
// Never throws.
std::variant<Design, DesignTextError> ParseDesign(std::string_view text);

// One layer as --layer gives it ("g1=96; g2=30; colours=#ff8800", a leading '+' allowed), read
// strictly: every field must be a layer's, with a value it takes, and the track must be one that
// can be drawn. Fields not given keep their values in `layer`.
std::optional<DesignTextError> ReadLayerText(std::string_view text, DesignLayer& layer);

// The fields today's settings have, as the first line of `text` carries them (what
// ParsePictureSettings gives).
CarriedSettings FirstLineSettings(std::string_view text);

// A design of one layer with these settings (background 1 is white, anything else black).
Design DesignFromPictureSettings(const PictureSettings& settings);
// The bottom layer and the design's fields as today's settings; a background other than white
// counts as black there, and a design without layers gives the default figure.
PictureSettings FirstLayerSettings(const Design& design);
// Overwrites the bottom layer's and the design's fields that `carried` has; a design without
// layers gets one first.
void ApplyCarriedSettings(const CarriedSettings& carried, Design& design);
