// Reads the version record back out of the built Gyrel program file, the way a tool would:
// find the ELF section by name and decode it, without using the program's own definitions.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, not an error; SetUp turns that into a
// failure.
std::vector<char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the bytes out instead of casting the pointer, as `offset` need not be aligned for T. A
// read that would run past the end gives a zeroed value.
template <class T>
T At(const std::vector<char>& bytes, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The contents of the 64-bit ELF section called `name`, or nothing.
std::optional<std::vector<char>> Section(const std::vector<char>& file, const std::string& name) {
  // The size is tested first, so the magic and class bytes are read only from a file long enough
  // to hold them.
  if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
      file[EI_CLASS] != ELFCLASS64) {
    return std::nullopt;
  }
  const auto header = At<Elf64_Ehdr>(file, 0);
  // e_shstrndx is the index of the section header whose contents are the section names; each
  // sh_name below is an offset into those contents.
  const auto names = At<Elf64_Shdr>(file, header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr));
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const auto section = At<Elf64_Shdr>(file, header.e_shoff + i * sizeof(Elf64_Shdr));
    const size_t nameAt = names.sh_offset + section.sh_name;
    if (nameAt >= file.size() || name != std::string(file.data() + nameAt)) continue;
    if (section.sh_offset + section.sh_size > file.size()) return std::nullopt;
    return std::vector<char>(file.begin() + static_cast<long>(section.sh_offset),
                             file.begin() + static_cast<long>(section.sh_offset + section.sh_size));
  }
  return std::nullopt;
}

// Thirteen 32-bit words, 52 bytes; the string entries start right after them.
constexpr size_t kFixedPartSize = 13 * 4;

class VersionRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto file = ReadFile(GYREL_PROGRAM);
    ASSERT_FALSE(file.empty()) << GYREL_PROGRAM;
    auto section = Section(file, ".gyrel_version");
    ASSERT_TRUE(section.has_value()) << "no .gyrel_version section in " << GYREL_PROGRAM;
    // Strictly greater, so Word(0) to Word(12) lie inside the record and at least one byte of the
    // table follows.
    ASSERT_GT(section->size(), kFixedPartSize);
    record_ = *section;
  }

  uint32_t Word(size_t index) const { return At<uint32_t>(record_, index * 4); }

  // "Key=Value" entries after the fixed part, up to the empty entry that ends the table.
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    size_t at = kFixedPartSize;
    while (at < record_.size()) {
      // strnlen stops at the record's end, so a last entry without a terminating NUL is still read
      // within bounds.
      const std::string entry(record_.data() + at,
                              strnlen(record_.data() + at, record_.size() - at));
      if (entry.empty()) break;
      entries.push_back(entry);
      // Steps over the entry and its NUL: "Translation=0411 932" is 20 characters, so the next
      // entry starts at 52 + 21 = 73.
      at += entry.size() + 1;
    }
    return entries;
  }

  std::vector<char> record_;
};

TEST_F(VersionRecordTest, FixedPartHoldsVersionsTypeAndFlags) {
  EXPECT_EQ(Word(0), 0xFEEF04BDu) << "signature";
  EXPECT_EQ(Word(2), 0x00010009u) << "file version 1.9";
  EXPECT_EQ(Word(3), 0x00010000u) << "file version .1.0";
  EXPECT_EQ(Word(4), 0x00010009u) << "product version 1.9";
  EXPECT_EQ(Word(5), 0x00010000u) << "product version .1.0";
  EXPECT_EQ(Word(1), 0x00010000u) << "structure version";
  EXPECT_EQ(Word(7), 0u) << "flags";
  EXPECT_EQ(Word(8), 4u) << "operating system: 32-bit Windows";
  EXPECT_EQ(Word(9), 1u) << "file type application";
}

TEST_F(VersionRecordTest, StringTableHoldsEveryEntryOnce) {
  const auto entries = Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front(), "Translation=0411 932");
  std::map<std::string, std::string> table;
  for (const auto& entry : entries) {
    const auto eq = entry.find('=');
    ASSERT_NE(eq, std::string::npos) << entry;
    // emplace refuses a key already present, so a repeated entry fails here instead of vanishing
    // in the map.
    EXPECT_TRUE(table.emplace(entry.substr(0, eq), entry.substr(eq + 1)).second) << entry;
  }
  const std::map<std::string, std::string> expected = {
      {"Translation", "0411 932"},    {"FileDescription", "GyrelGraph"}, {"FileVersion", "1.9.1.0"},
      {"InternalName", "GyrelGraph"}, {"OriginalFilename", "Gyrel"},     {"ProductName", "Gyrel"},
      {"ProductVersion", "1.0.0.0"},  {"Comments", "Graphic Tool"},
  };
  // Comparing whole maps catches missing and extra entries alike, but not their order; only the
  // first entry's place is checked, above.
  EXPECT_EQ(table, expected);
}

}  // namespace
