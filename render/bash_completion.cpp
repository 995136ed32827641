#include "render/bash_completion.h"

#include <QCommandLineOption>
#include <QStringList>
#include <algorithm>

#include "output/output_kinds.h"
#include "render/options/render_options.h"

namespace {

// The words a value name offers: "in|out" gives both, "black|white|#rrggbb|none" the three
// words, a range of at most eleven numbers ("0..10") each number; placeholders none. A word may
// hold a hyphen ("lower-left"), and a word and a colon before a placeholder ("z:UP,DOWN") offer
// the word and the colon.
QStringList OfferedWords(const QString& valueName) {
  const QStringList range = valueName.split(QStringLiteral(".."));
  bool loOk = false, hiOk = false;
  const int lo = range.size() == 2 ? range[0].toInt(&loOk) : 0;
  const int hi = range.size() == 2 ? range[1].toInt(&hiOk) : 0;
  if (loOk && hiOk) {
    QStringList numbers;
    for (int n = lo; n <= hi && hi - lo <= 10; ++n)
      numbers << QString::number(n);
    return numbers;
  }
  QStringList words;
  for (const QString& item : valueName.split('|')) {
    const qsizetype colon = item.indexOf(':');
    const QString word = colon > 0 ? item.left(colon) : item;
    const bool isWord = !word.isEmpty() && word.front() != '-' &&
                        std::all_of(word.begin(), word.end(), [](QChar c) {
                          return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                        });
    if (isWord) words << (colon > 0 ? word + ':' : word);
  }
  return words;
}

std::string Line(const QString& text) {
  return text.toStdString() + "\n";
}

}  // namespace

std::string BashCompletionScript() {
  std::string cases;
  QStringList names;
  for (const QCommandLineOption& option : RenderCommandLineOptions()) {
    QStringList spelled;
    for (const QString& name : option.names()) {
      spelled << (name.size() == 1 ? "-" : "--") + name;
      if (name.size() > 1) names << "--" + name;
    }
    const QString pattern = spelled.join(QStringLiteral(" | "));
    const QString value = option.valueName();
    if (value.isEmpty()) continue;
    QString reply;
    if (value == QLatin1String("FILE")) {
      // Designs and the pictures and animations that carry them, and folders on the way to them.
      QStringList carriers;
      std::vector<std::string_view> extensions = OutputKindExtensions(
          {OutputFamily::kPicture, OutputFamily::kDesignText, OutputFamily::kAnimation});
      // Of the plots, G-code carries its design too.
      for (const std::string_view extension : PlotKind(PlotFormat::kGcode).extensions) {
        if (!extension.empty()) extensions.push_back(extension);
      }
      for (const std::string_view extension : extensions) {
        carriers << QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
      }
      carriers << carriers.join('|').toUpper().split('|');
      reply = "$(compgen -f -X '!*.@(" + carriers.join('|') + ")' -- \"$cur\") " +
              "$(compgen -d -- \"$cur\")";
    } else if (value == QLatin1String("PATH")) {
      reply = "$(compgen -f -- \"$cur\")";
    } else if (value == QLatin1String("FILE.png")) {
      reply = "$(compgen -f -X '!*.@(png|PNG)' -- \"$cur\") $(compgen -d -- \"$cur\")";
    } else if (value.endsWith(QLatin1String("|WxHmm"))) {
      // The named sheets; a custom one is typed.
      reply = "$(compgen -W '" + value.chopped(6).split('|').join(' ') + "' -- \"$cur\")";
    } else if (value == QLatin1String("WxH")) {
      // The window's picture sizes.
      reply = "$(compgen -W '640x480 800x600 1024x768 1280x960' -- \"$cur\")";
    } else if (const QStringList words = OfferedWords(value); !words.isEmpty()) {
      reply = "$(compgen -W '" + words.join(' ') + "' -- \"$cur\")";
    }
    cases += Line("    " + pattern + ") " +
                  (reply.isEmpty() ? QString() : "COMPREPLY=(" + reply + "); ") + "return ;;");
  }
  return "# bash completion for gyrel-render: its options and their fixed values. Made by the\n"
         "# build from the program's own options; do not edit.\n"
         "_gyrel_render() {\n"
         "  local cur prev\n"
         "  cur=${COMP_WORDS[COMP_CWORD]}\n"
         "  prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  case $prev in\n" +
         cases +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n" +
         Line("    COMPREPLY=($(compgen -W '" + names.join(' ') + "' -- \"$cur\"))") +
         "  fi\n"
         "}\n"
         "complete -o filenames -F _gyrel_render gyrel-render\n";
}
