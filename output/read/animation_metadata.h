// Reading the design text back out of an animation Gyrel wrote: the comment tag of an MP4 or a
// WebM file, a GIF's comment extension, the XMP chunk of a WebP file. The readers walk the
// files' boxes, elements, blocks and chunks by their headers and read only the text itself, so
// a file that claims a huge tag costs nothing: no text longer than kEmbeddedSettingsTextLimit is
// read at all.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <string>

#include "output/read/embedded_settings.h"

// Random access to a file's bytes: a file on disk, or bytes already read.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual int64_t Size() const = 0;
  // Up to `size` bytes from `offset`; fewer at the end, none past it.
  virtual QByteArray Read(int64_t offset, int64_t size) const = 0;
};

class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(QByteArrayView bytes) : bytes_(bytes) {}
  int64_t Size() const override { return bytes_.size(); }
  QByteArray Read(int64_t offset, int64_t size) const override;

 private:
  QByteArrayView bytes_;
};

// Whether the first bytes are those of an MP4, WebM, GIF or WebP file.
bool LooksLikeAnimation(QByteArrayView head);

// The design text; a comment that is there but too long or cut short, refused with the reason;
// or nothing when the file is none of the four, is broken before its comment, or holds none.
EmbeddedText AnimationDesignText(const ByteSource& source);

// Headers walked before a reader gives up: more than a file of the longest animation has.
inline constexpr int64_t kAnimationHeaderLimit = 200'000;
