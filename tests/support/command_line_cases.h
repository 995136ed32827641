// gyrel-render command lines as rows of a table: each line is accepted with a summary of what it
// renders, or refused with an exit status and one message.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "render/options/render_options.h"
#include "tests/support/row_name.h"

struct LineCase {
  std::vector<QString> args;
  int status;        // -1: accepted
  std::string text;  // the summary when accepted, else the message
};

// The arguments as gyrel-render is handed them, program name first.
inline QStringList CommandLine(const LineCase& c) {
  QStringList args = {"gyrel-render"};
  for (const QString& a : c.args)
    args << a;
  return args;
}

// How a failing row names itself in gtest's report.
inline void PrintTo(const LineCase& c, std::ostream* out) {
  *out << CommandLine(c).join(' ').left(200).toStdString();
}

// A row's test name: its number, then its arguments (lines that differ only in their dashes or
// quotes, such as "--gear1" and "-gear1", are rows of their own).
inline std::string LineName(const testing::TestParamInfo<LineCase>& info) {
  return NumberedRowName(info.index, CommandLine(info.param).mid(1).join(' ').toStdString());
}

// Parses the line with `reader`: an accepted one must give `summary` the row's text, a refused
// one the row's status and message.
template <typename Reader>
void CheckLine(const LineCase& c, const Reader& reader,
               std::string (*summary)(const RenderOptions&)) {
  const auto result = ParseRenderOptions(CommandLine(c), reader);
  if (c.status < 0) {
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(result))
        << std::get<CommandLineExit>(result).text;
    EXPECT_EQ(summary(std::get<RenderOptions>(result)), c.text);
  } else {
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(result));
    EXPECT_EQ(std::get<CommandLineExit>(result).status, c.status);
    EXPECT_EQ(std::get<CommandLineExit>(result).text, c.text);
  }
}
