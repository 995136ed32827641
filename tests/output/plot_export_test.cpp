// Plot files read by the programs that consume them: hp2xx draws the HPGL as the plot's own
// strokes lie, Inkscape finds one layer per pen and renders the SVG, pdfinfo and qpdf read the
// PDF's page and groups. Also the theta-rho path, the settings the files carry, and the report's
// crossings.
#include "output/plot/plot_export.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/geometry/curve_points.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/geometry/track.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "engine/plot/plot_report.h"
#include "output/design/design_text.h"
#include "output/picture/picture_export.h"
#include "output/plot/plot_report_file.h"
#include "output/read/embedded_settings.h"
#include "tests/support/design_cases.h"
#include "tests/support/row_name.h"

namespace {

struct ToolRun {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

// A tool the suite needs is installed by install-deps --tests: missing is a failure, not a skip.
ToolRun Tool(const QString& program, const QStringList& args) {
  ToolRun run;
  const QString path = QStandardPaths::findExecutable(program);
  EXPECT_FALSE(path.isEmpty()) << program.toStdString() << " is not installed";
  if (path.isEmpty()) return run;
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(path, args);
  if (!process.waitForFinished(120'000)) return run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

void Save(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

Design ThreeColours() {
  Design design;
  DesignLayer layer;
  layer.colors = {0x0000FF, 0x00AA00, 0xFF0000};
  design.layers.push_back(layer);
  design.legend = false;
  return design;
}

Design Wheel() {
  Design design;
  design.layers.emplace_back();
  return design;
}

// The ink of a picture as a set of pixels: anything darker than mid grey.
std::vector<QPoint> Ink(const QImage& image) {
  std::vector<QPoint> ink;
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* line = gray.constScanLine(y);
    for (int x = 0; x < gray.width(); ++x) {
      if (line[x] < 128) ink.emplace_back(x, y);
    }
  }
  return ink;
}

// The share of `a`'s ink pixels with ink of `b` within `reach` pixels, after moving `a` by
// `shift`.
double Covered(const std::vector<QPoint>& a, const QImage& b, QPoint shift, int reach) {
  const QImage gray = b.convertToFormat(QImage::Format_Grayscale8);
  size_t near = 0;
  for (QPoint p : a) {
    const QPoint q = p + shift;
    bool found = false;
    for (int dy = -reach; dy <= reach && !found; ++dy) {
      for (int dx = -reach; dx <= reach && !found; ++dx) {
        const int x = q.x() + dx, y = q.y() + dy;
        found = x >= 0 && y >= 0 && x < gray.width() && y < gray.height() &&
                gray.constScanLine(y)[x] < 128;
      }
    }
    near += found;
  }
  return a.empty() ? 0 : double(near) / double(a.size());
}

QPoint TopLeft(const std::vector<QPoint>& ink) {
  QPoint corner(INT_MAX, INT_MAX);
  for (QPoint p : ink)
    corner = {std::min(corner.x(), p.x()), std::min(corner.y(), p.y())};
  return corner;
}

// The plot's own strokes drawn one pixel wide at `dpi`, black on white, over the whole page.
QImage DrawPlot(const PreparedPlot& plot, double dpi) {
  const double k = dpi / 25.4;
  QImage image(static_cast<int>(std::ceil(plot.fit.page.width * k)),
               static_cast<int>(std::ceil(plot.fit.page.height * k)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  for (const PlotPen& pen : plot.pens) {
    for (const PlotStroke& stroke : pen.strokes) {
      QPolygonF line;
      for (PlotPoint p : stroke.points)
        line << QPointF(p.x * k, p.y * k);
      painter.drawPolyline(line);
    }
  }
  return image;
}

// The HPGL read back: per pen, its strokes in mm, y down the page again.
std::vector<std::vector<std::vector<PlotPoint>>> ReadHpgl(const std::string& text,
                                                          double pageHeight) {
  std::vector<std::vector<std::vector<PlotPoint>>> pens;
  std::stringstream commands(text);
  std::string command;
  auto numbers = [](const std::string& args) {
    std::vector<double> values;
    std::stringstream in(args);
    std::string part;
    while (std::getline(in, part, ','))
      values.push_back(std::stod(part));
    return values;
  };
  PlotPoint at{};
  while (std::getline(commands, command, ';')) {
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command.front())))
      command.erase(0, 1);
    if (command.empty()) continue;
    const std::string name = command.substr(0, 2);
    const std::vector<double> v = numbers(command.substr(2));
    if (name == "SP") {
      const int pen = static_cast<int>(v.at(0));
      if (pen > 0) {
        EXPECT_EQ(pen, static_cast<int>(pens.size()) + 1);
        pens.emplace_back();
      }
    } else if (name == "PU") {
      if (v.size() == 2) at = {v[0] / 40, pageHeight - v[1] / 40};
    } else if (name == "PD") {
      std::vector<PlotPoint> stroke = {at};
      for (size_t i = 0; i + 1 < v.size(); i += 2) {
        at = {v[i] / 40, pageHeight - v[i + 1] / 40};
        stroke.push_back(at);
      }
      pens.back().push_back(stroke);
    }
  }
  return pens;
}

struct HpglPageCase {
  const char* page;
  PageOrientation orientation;
};

const HpglPageCase kHpglPageCases[] = {{"A4", PageOrientation::kAuto},
                                       {"A3", PageOrientation::kPortrait},
                                       {"150x100mm", PageOrientation::kLandscape}};

class PlotHpglPageTest : public testing::TestWithParam<HpglPageCase> {};

TEST_P(PlotHpglPageTest, CommandsGiveBackEveryStrokeToAPlotterUnit) {
  const Design design = Wheel();
  const HpglPageCase& c = GetParam();
  PlotChoices choices;
  choices.page = *FindPageSize(c.page);
  choices.orientation = c.orientation;
  const PreparedPlot plot = PreparePlot(design, choices);
  const std::vector<uint8_t> bytes = EncodePlot(design, plot, PlotFormat::kHpgl);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.rfind("IN;", 0), 0u);
  EXPECT_TRUE(text.ends_with("SP0;\n"));
  const auto pens = ReadHpgl(text, plot.fit.page.height);
  ASSERT_EQ(pens.size(), plot.pens.size());
  // A point on the same plotter unit as the one before it would be a move of no length: it is
  // left out, and a stroke that stays within one unit with it. Every other point is there.
  const double height = plot.fit.page.height;
  auto unit = [&](PlotPoint p) {
    return std::pair{std::lround(p.x * 40), std::lround((height - p.y) * 40)};
  };
  size_t left = 0;
  for (size_t n = 0; n < pens.size(); ++n) {
    size_t read = 0;
    for (const PlotStroke& stroke : plot.pens[n].strokes) {
      std::vector<PlotPoint> want = {stroke.points.front()};
      for (const PlotPoint p : stroke.points) {
        if (unit(p) != unit(want.back())) want.push_back(p);
      }
      if (want.size() < 2) {
        ++left;
        continue;
      }
      ASSERT_LT(read, pens[n].size());
      const std::vector<PlotPoint>& got = pens[n][read++];
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_NEAR(got[i].x, want[i].x, 0.0125 + 1e-9);
        ASSERT_NEAR(got[i].y, want[i].y, 0.0125 + 1e-9);
      }
    }
    EXPECT_EQ(read, pens[n].size());
  }
  // A few strokes at most are that small once runs shorter than 0.2 mm join their neighbours.
  EXPECT_LT(left, 10u);
}

INSTANTIATE_TEST_SUITE_P(Pages, PlotHpglPageTest, testing::ValuesIn(kHpglPageCases),
                         [](const testing::TestParamInfo<HpglPageCase>& info) {
                           return RowName(info.param.page);
                         });

// hp2xx knows eight pens: three colours keep every pen its own. Both pictures are drawn at
// 100 dpi, one pixel wide; hp2xx's frame may sit a few pixels off, so the two are aligned by
// their ink's top left corner. Tolerance: 98% of each picture's ink within 2 pixels (0.5 mm)
// of the other's.
void ExpectHp2xxDraws(const Design& design, const char* page) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  PlotChoices choices;
  choices.page = *FindPageSize(page);
  const PreparedPlot plot = PreparePlot(design, choices);
  ASSERT_LE(plot.pens.size(), 8u);
  const QString plt = dir.filePath("plot.plt"), png = dir.filePath("hp2xx.png");
  Save(plt, EncodePlot(design, plot, PlotFormat::kHpgl));
  const ToolRun run =
      Tool("hp2xx", {"-q", "-m", "png", "-t", "-d", "100", "-c", "11111111", "-x", "0", "-X",
                     QString::number(plot.fit.page.width * 40), "-y", "0", "-Y",
                     QString::number(plot.fit.page.height * 40), "-f", png, plt});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  const QImage theirs(png);
  ASSERT_FALSE(theirs.isNull());
  const QImage ours = DrawPlot(plot, 100);
  const std::vector<QPoint> theirInk = Ink(theirs), ourInk = Ink(ours);
  ASSERT_GT(ourInk.size(), 1000u);
  const QPoint shift = TopLeft(ourInk) - TopLeft(theirInk);
  EXPECT_LE(std::abs(shift.x()) + std::abs(shift.y()), 8);
  EXPECT_GE(Covered(theirInk, ours, shift, 2), 0.98);
  EXPECT_GE(Covered(ourInk, theirs, -shift, 2), 0.98);
}

TEST(PlotHpglTest, Hp2xxDrawsWhatThePlotHolds) {
  for (const char* page : {"A4", "A5"}) {
    SCOPED_TRACE(page);
    ExpectHp2xxDraws(ThreeColours(), page);
  }
}

TEST(PlotSvgTest, InkscapeFindsOneLayerPerPenAndRendersThem) {
  const Design design = Wheel();
  const PreparedPlot plot = PreparePlot(design, PlotChoices{});
  QTemporaryDir dir;
  const QString svg = dir.filePath("plot.svg"), png = dir.filePath("plot.png");
  Save(svg, EncodePlot(design, plot, PlotFormat::kSvg));

  const ToolRun query = Tool("inkscape", {"--query-all", svg});
  ASSERT_EQ(query.status, 0) << query.err.toStdString();
  std::vector<QString> layers;
  for (const QByteArray& line : query.out.split('\n')) {
    const QString id = QString::fromUtf8(line.split(',').first());
    if (id.startsWith("pen")) layers.push_back(id);
  }
  // 20 wheel colours and the legend's pen.
  ASSERT_EQ(plot.pens.size(), 21u);
  ASSERT_EQ(layers.size(), plot.pens.size());
  for (size_t n = 0; n < layers.size(); ++n)
    EXPECT_EQ(layers[n], QStringLiteral("pen%1").arg(n + 1));

  // The layer labels Inkscape shows (the pen's number first, for AxiDraw's layer control), and the
  // page in millimetres.
  const std::vector<uint8_t> bytes = EncodePlot(design, plot, PlotFormat::kSvg);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("inkscape:groupmode=\"layer\" id=\"pen3\" inkscape:label=\"3 #ff8800\""),
            std::string::npos);
  EXPECT_NE(text.find("width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\""),
            std::string::npos);
  EXPECT_EQ(text.find("fill:#"), std::string::npos);
  EXPECT_EQ(text.find("<rect"), std::string::npos);

  const ToolRun render =
      Tool("inkscape", {"--export-type=png", "--export-dpi=50", "--export-filename=" + png, svg});
  ASSERT_EQ(render.status, 0) << render.err.toStdString();
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  // 297 x 210 mm at 50 dpi.
  EXPECT_NEAR(image.width(), 585, 1);
  EXPECT_NEAR(image.height(), 413, 1);
  // The curve's colours are on it: pure red of the first pen somewhere in the middle.
  size_t reddish = 0, painted = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 0) ++painted;
      if (c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60) ++reddish;
    }
  }
  EXPECT_GT(reddish, 20u);
  EXPECT_GT(painted, 2000u);
}

struct PdfPageCase {
  const char* page;
  PageOrientation orientation;
  double w, h;  // mm
};

const PdfPageCase kPdfPageCases[] = {{"A4", PageOrientation::kPortrait, 210, 297},
                                     {"A3", PageOrientation::kAuto, 420, 297},
                                     {"Letter", PageOrientation::kLandscape, 279.4, 215.9},
                                     {"123.4x56.7mm", PageOrientation::kAuto, 123.4, 56.7}};

class PlotPdfPageTest : public testing::TestWithParam<PdfPageCase> {};

TEST_P(PlotPdfPageTest, PageSizeInMillimetresAndOneGroupPerPen) {
  const Design design = Wheel();
  QTemporaryDir dir;
  const PdfPageCase& c = GetParam();
  PlotChoices choices;
  choices.page = *FindPageSize(c.page);
  choices.orientation = c.orientation;
  choices.marginMm = 5;
  const PreparedPlot plot = PreparePlot(design, choices);
  const QString pdf = dir.filePath("plot.pdf");
  Save(pdf, EncodePlot(design, plot, PlotFormat::kPdf));

  const ToolRun info = Tool("pdfinfo", {pdf});
  ASSERT_EQ(info.status, 0) << info.err.toStdString();
  const QRegularExpressionMatch size =
      QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString(info.out));
  ASSERT_TRUE(size.hasMatch()) << info.out.toStdString();
  EXPECT_NEAR(size.captured(1).toDouble() * 25.4 / 72, c.w, 0.01);
  EXPECT_NEAR(size.captured(2).toDouble() * 25.4 / 72, c.h, 0.01);

  const ToolRun check = Tool("qpdf", {"--check", pdf});
  EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
  const ToolRun json = Tool("qpdf", {"--json=1", "--json-key=objects", pdf});
  ASSERT_EQ(json.status, 0) << json.err.toStdString();
  const QJsonObject objects =
      QJsonDocument::fromJson(json.out).object().value("objects").toObject();
  // By object number: the groups are written in pen order.
  std::map<int, QString> numbered;
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    const QJsonObject dictionary = it.value().toObject();
    if (dictionary.value("/Type").toString() == "/OCG") {
      numbered[it.key().split(' ').first().toInt()] = dictionary.value("/Name").toString();
    }
  }
  std::vector<QString> groups;
  for (const auto& [number, name] : numbered)
    groups.push_back(name);
  ASSERT_EQ(groups.size(), plot.pens.size());
  // In pen order, each named "Pen", its number and its colour.
  for (size_t n = 0; n < groups.size(); ++n) {
    char hex[8];
    const TColor color = plot.pens[n].color;
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF);
    EXPECT_EQ(groups[n], QStringLiteral("Pen %1 %2").arg(n + 1).arg(hex));
  }
  EXPECT_EQ(groups[2], QStringLiteral("Pen 3 #ff8800"));
}

INSTANTIATE_TEST_SUITE_P(Pages, PlotPdfPageTest, testing::ValuesIn(kPdfPageCases),
                         [](const testing::TestParamInfo<PdfPageCase>& info) {
                           return RowName(info.param.page);
                         });

TEST(PlotFilesTest, SvgAndPdfCarryTheDesignText) {
  Design design = Wheel();
  design.layers.front().g1 = 72;
  design.layers.front().copies = 3;
  for (PlotFormat format : {PlotFormat::kSvg, PlotFormat::kPdf}) {
    const std::vector<uint8_t> bytes = EncodePlot(design, PlotChoices{}, format);
    const QByteArray head(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    EXPECT_EQ(EmbeddedSettingsText(head), FormatDesign(design));
  }
}

TEST(PlotFilesTest, NoRoomOnThePageIsRefused) {
  PlotChoices choices;
  choices.marginMm = 106;  // more than half of A4's short side
  EXPECT_THROW(PreparePlot(Wheel(), choices), GyrelError);
}

// Theta-rho lines as numbers.
std::vector<std::pair<double, double>> ReadThetaRho(const std::vector<uint8_t>& bytes) {
  std::vector<std::pair<double, double>> rows;
  std::stringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    double theta = 0, rho = 0;
    fields >> theta >> rho;
    EXPECT_TRUE(fields.eof() || fields.good()) << line;
    rows.emplace_back(theta, rho);
  }
  return rows;
}

TEST(PlotThetaRhoTest, OneContinuousPathLayersFromTheCentreOut) {
  Design design;
  DesignLayer outer;  // bottom layer, full size
  DesignLayer inner;
  inner.g1 = 96;
  inner.g2 = 30;
  inner.scalePercent = 40;
  design.layers = {outer, inner};
  const auto rows = ReadThetaRho(EncodeThetaRho(design));
  ASSERT_GT(rows.size(), 1000u);
  double largest = 0;
  size_t firstOuter = rows.size();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto [theta, rho] = rows[i];
    ASSERT_GE(rho, 0);
    ASSERT_LE(rho, 1);
    largest = std::max(largest, rho);
    // Unwrapped: no step between lines jumps by a half turn or more.
    if (i > 0) {
      ASSERT_LT(std::abs(theta - rows[i - 1].first), M_PI) << i;
    }
    if (rho > 0.45 && firstOuter == rows.size()) firstOuter = i;
  }
  EXPECT_DOUBLE_EQ(largest, 1);
  // The inner (40%) layer first: nothing beyond its reach until the outer layer begins, and the
  // outer one is drawn to the end.
  ASSERT_LT(firstOuter, rows.size());
  EXPECT_GT(firstOuter, 100u);
  // A curve that turns round its centre many times: theta runs far past one turn.
  EXPECT_GT(std::abs(rows.back().first - rows.front().first), 4 * M_PI);
}

// Figures on a polygon or lobed track, in three colours so that hp2xx keeps every pen its own.
struct TrackPlotCase {
  const char* name;
  int32_t track, sides, teeth, corner, bulge, g2, hole, side;
};

const TrackPlotCase kTrackPlotCases[] = {
    {"triangle inside", 1, 3, 105, 40, 0, 30, 7, 0},
    {"square outside", 1, 4, 120, 24, 0, 52, 10, 1},
    {"three lobes inside", 2, 3, 48, 36, 64, 28, 5, 0},
    {"five lobes outside", 2, 5, 150, 20, 400, 33, 8, 1},
};

void PrintTo(const TrackPlotCase& c, std::ostream* out) {
  *out << c.name;
}

Design TrackDesign(const TrackPlotCase& c) {
  Design design = ThreeColours();
  const std::vector<TColor> colors = design.layers.front().colors;
  design.layers.front() =
      TrackLayer(c.track, c.teeth, c.sides, c.corner, c.bulge, c.g2, c.hole, c.side, 1);
  design.layers.front().colors = colors;
  return design;
}

// The curve's exact points, before any rounding, on the page `fit` gives (mm) or in the design's
// own pixels (a unit fit), worked out here from the wheel rolling along the track: its centre g2
// out from (or in from) the track's point l teeth along, turned by what it has rolled and by the
// track's normal there; the figure's scale alone is taken from the figure's geometry.
std::vector<PlotPoint> ExactCurve(const Design& design, const PageFit& fit) {
  const DesignLayer& layer = design.layers.front();
  const FigureGeometry f = MakeFigureGeometry(design.width, design.height, FigureSettingsOf(layer));
  const Track track(FigureSettingsOf(layer));
  const double sigma = layer.side == 1 ? 1 : -1, g2 = layer.g2;
  std::vector<PlotPoint> points;
  for (int32_t i = 0; i <= f.lastPoint; ++i) {
    const double along = double(i) * layer.g1 / (360.0 * layer.slow);
    const TrackPoint t = track.At(along);
    const double turn = sigma * 2 * M_PI * along / g2 + layer.movement * t.normal;
    const double x =
        t.x + sigma * g2 * std::cos(t.normal) + layer.hole / 10.0 * g2 * std::cos(turn);
    const double y =
        t.y + sigma * g2 * std::sin(t.normal) + layer.hole / 10.0 * g2 * std::sin(turn);
    const double px = f.curve.h + f.curve.trackScale * x, py = f.curve.h + f.curve.trackScale * y;
    points.push_back({fit.offsetX + fit.scale * px, fit.offsetY + fit.scale * py});
  }
  return points;
}

class PlotTrackTest : public testing::TestWithParam<TrackPlotCase> {};

TEST_P(PlotTrackTest, StrokesAndTheSvgsPathsFollowTheCurvesExactPoints) {
  const Design design = TrackDesign(GetParam());
  PlotChoices choices;
  choices.minStepMm = 0;  // every point kept
  const PreparedPlot plot = PreparePlot(design, choices);
  const std::vector<PlotPoint> curve = ExactCurve(design, plot.fit);
  ASSERT_GT(curve.size(), 720u);
  // Each exact point by where it lies, on a grid of a millionth of a mm; a stroke point must be
  // one of them, and each segment of the curve must be drawn between two consecutive stroke points.
  std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> where;
  auto key = [](PlotPoint p) {
    return std::pair{std::llround(p.x * 1e6), std::llround(p.y * 1e6)};
  };
  for (size_t i = 0; i < curve.size(); ++i)
    where[key(curve[i])].push_back(i);
  auto indices = [&](PlotPoint p) {
    std::vector<size_t> found;
    const auto [x, y] = key(p);
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = where.find({x + dx, y + dy});
        if (it != where.end()) found.insert(found.end(), it->second.begin(), it->second.end());
      }
    }
    return found;
  };
  std::vector<bool> drawn(curve.size(), false);  // segment i: from point i - 1 to point i
  std::vector<PlotPoint> strokePoints;
  for (const PlotPen& pen : plot.pens) {
    for (const PlotStroke& stroke : pen.strokes) {
      std::vector<size_t> before;
      for (PlotPoint p : stroke.points) {
        const std::vector<size_t> at = indices(p);
        ASSERT_FALSE(at.empty()) << p.x << " " << p.y;
        for (size_t a : at) {
          for (size_t b : before) {
            if (a == b + 1 || b == a + 1) drawn[std::max(a, b)] = true;
          }
        }
        before = at;
        strokePoints.push_back(p);
      }
    }
  }
  for (size_t i = 1; i < curve.size(); ++i)
    EXPECT_TRUE(drawn[i]) << "segment " << i;

  // The SVG's paths hold the same points, pen after pen, to its micrometre.
  const std::vector<uint8_t> bytes = EncodePlot(design, plot, PlotFormat::kSvg);
  const QString svg = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size()));
  std::vector<PlotPoint> svgPoints;
  const QRegularExpression path(R"re(\sd="M ([^"]*)")re");
  for (auto match = path.globalMatch(svg); match.hasNext();) {
    const QStringList numbers = match.next().captured(1).remove('L').split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(numbers.size() % 2, 0);
    for (qsizetype n = 0; n + 1 < numbers.size(); n += 2)
      svgPoints.push_back({numbers[n].toDouble(), numbers[n + 1].toDouble()});
  }
  ASSERT_EQ(svgPoints.size(), strokePoints.size());
  for (size_t n = 0; n < svgPoints.size(); ++n) {
    ASSERT_NEAR(svgPoints[n].x, strokePoints[n].x, 0.0005 + 1e-9) << n;
    ASSERT_NEAR(svgPoints[n].y, strokePoints[n].y, 0.0005 + 1e-9) << n;
  }
}

TEST_P(PlotTrackTest, Hp2xxReadsTheHpglAndDrawsWhatThePlotHolds) {
  ExpectHp2xxDraws(TrackDesign(GetParam()), "A4");
}

TEST_P(PlotTrackTest, PdfinfoAndQpdfReadThePdf) {
  const Design design = TrackDesign(GetParam());
  const PreparedPlot plot = PreparePlot(design, PlotChoices{});
  QTemporaryDir dir;
  const QString pdf = dir.filePath("plot.pdf");
  Save(pdf, EncodePlot(design, plot, PlotFormat::kPdf));
  const ToolRun info = Tool("pdfinfo", {pdf});
  EXPECT_EQ(info.status, 0) << info.err.toStdString();
  EXPECT_TRUE(info.err.isEmpty()) << info.err.toStdString();
  const ToolRun check = Tool("qpdf", {"--check", pdf});
  EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
}

TEST_P(PlotTrackTest, ThetaRhoFollowsTheCurveOutToItsFarthestPoint) {
  const Design design = TrackDesign(GetParam());
  const auto rows = ReadThetaRho(EncodeThetaRho(design));
  // The curve in the design's pixels about the centre of its square, y up as the table's.
  const std::vector<PlotPoint> curve = ExactCurve(design, PageFit{});
  const double h = design.height / 2;
  double farthest = 0;
  for (PlotPoint p : curve)
    farthest = std::max(farthest, std::hypot(p.x - h, p.y - h));
  ASSERT_GT(rows.size(), 360u);
  // Read the tables' way (x = rho sin theta, y = rho cos theta), the rows hold the curve's points
  // in order, one after another or twice where two points wrote one line; only the spirals in
  // from the centre and out to the rim lie before and after them.
  double largest = 0;
  size_t at = 0, first = rows.size(), last = 0;
  bool started = false;
  for (size_t n = 0; n < rows.size(); ++n) {
    const auto [theta, rho] = rows[n];
    largest = std::max(largest, rho);
    bool found = false;
    for (size_t i = started ? at : 0; i < std::min(curve.size(), started ? at + 3 : 1) && !found;
         ++i) {
      // The table's angle runs from +y towards +x: x = rho sin theta, y = rho cos theta.
      const double dx = (curve[i].x - h) / farthest, dy = (h - curve[i].y) / farthest;
      const double turn = std::remainder(theta - std::atan2(dx, dy), 2 * M_PI);
      if (std::abs(std::hypot(dx, dy) - rho) <= 5e-6 && std::abs(turn) <= 1e-4) {
        found = true;
        at = i;
      }
    }
    if (found) {
      started = true;
      first = std::min(first, n);
      last = n;
    } else if (started && at + 1 < curve.size()) {
      FAIL() << "row " << n << " (" << theta << " " << rho << ") leaves the curve after point "
             << at;
    }
  }
  EXPECT_EQ(at, curve.size() - 1);
  EXPECT_LT(first, last);
  EXPECT_DOUBLE_EQ(largest, 1);
}

INSTANTIATE_TEST_SUITE_P(Tracks, PlotTrackTest, testing::ValuesIn(kTrackPlotCases),
                         [](const testing::TestParamInfo<TrackPlotCase>& info) {
                           return RowName(info.param.name);
                         });

struct TableXY {
  double x, y;
};

// A file's rows where a table puts them: seen from above, y up.
std::vector<TableXY> TablePositions(const std::vector<std::pair<double, double>>& rows) {
  std::vector<TableXY> xy;
  for (const auto& [theta, rho] : rows)
    xy.push_back({rho * std::sin(theta), rho * std::cos(theta)});
  return xy;
}

// Each copy's exact curve points, layer by layer as given, in the table's terms: about the first
// layer's centre, y up, the farthest point at rhoMax.
std::vector<std::vector<TableXY>> ExactTableCopies(const Design& design, double rhoMax) {
  std::vector<std::vector<CurvePoint>> copies;
  double centre = 0;
  for (const DesignLayer& layer : design.layers) {
    const FigureGeometry f =
        MakeFigureGeometry(design.width, design.height, FigureSettingsOf(layer));
    if (copies.empty()) centre = f.curve.h;
    for (int k = 0; k < layer.copies; ++k) {
      const CurvePlacement placement =
          MakeCurvePlacement(f.curve.h, layer.turnCentidegrees / 100.0 + k * 360.0 / layer.copies,
                             layer.scalePercent / 100.0);
      std::vector<CurvePoint>& points = copies.emplace_back();
      for (int32_t i = 0; i <= f.lastPoint; ++i)
        points.push_back(PlaceCurvePoint(placement, ExactCurvePointAt(f.curve, i)));
    }
  }
  double reach = 0;
  for (const auto& points : copies) {
    for (CurvePoint p : points)
      reach = std::max(reach, std::hypot(p.x - centre, p.y - centre));
  }
  std::vector<std::vector<TableXY>> table;
  for (const auto& points : copies) {
    std::vector<TableXY>& out = table.emplace_back();
    for (CurvePoint p : points)
      out.push_back({(p.x - centre) / reach * rhoMax, (centre - p.y) / reach * rhoMax});
  }
  return table;
}

// Where each wanted point turns up in `rows`, in order, each after the one before (to the
// rounding of five decimals); empty when some point is not found.
std::vector<size_t> FindInOrder(const std::vector<TableXY>& rows,
                                const std::vector<TableXY>& wanted) {
  std::vector<size_t> at;
  size_t i = 0;
  for (TableXY w : wanted) {
    while (i < rows.size() && std::hypot(rows[i].x - w.x, rows[i].y - w.y) > 1e-4)
      ++i;
    if (i == rows.size()) return {};
    at.push_back(i);
  }
  return at;
}

// A small inner layer of two copies above a turned outer one: the track draws the inner copies,
// then the outer one, on the curves' exact points read the tables' way, and not on their mirror
// image; it begins and ends where asked, never leaves rhoMax, and every spiral that leads in,
// out, or from copy to copy and layer to layer moves by small rows and turns as it goes instead
// of running along a spoke.
TEST(PlotThetaRhoTest, TheTablesReadTheFigureWithSpiralsBetween) {
  Design design;
  design.layers.resize(2);
  design.layers[0].turnCentidegrees = 1700;
  design.layers[1].g1 = 96;
  design.layers[1].g2 = 30;
  design.layers[1].copies = 2;
  design.layers[1].scalePercent = 30;
  const struct {
    ThetaRhoEnd start, end;
    double rhoMax;
  } cases[] = {
      {ThetaRhoEnd::kCentre, ThetaRhoEnd::kRim, 1},
      {ThetaRhoEnd::kRim, ThetaRhoEnd::kCentre, 1},
      {ThetaRhoEnd::kCentre, ThetaRhoEnd::kCentre, 0.8},
      {ThetaRhoEnd::kRim, ThetaRhoEnd::kRim, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "start " << int(c.start) << " end " << int(c.end) << " rho-max " << c.rhoMax);
    const auto rows = ReadThetaRho(EncodeThetaRho(design, {c.start, c.end, c.rhoMax}));
    ASSERT_GT(rows.size(), 100u);
    EXPECT_EQ(rows.front().second, c.start == ThetaRhoEnd::kRim ? c.rhoMax : 0);
    EXPECT_EQ(rows.back().second, c.end == ThetaRhoEnd::kRim ? c.rhoMax : 0);
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_GE(rows[i].second, 0) << i;
      ASSERT_LE(rows[i].second, c.rhoMax) << i;
    }

    const std::vector<TableXY> xy = TablePositions(rows);
    const std::vector<std::vector<TableXY>> copies = ExactTableCopies(design, c.rhoMax);
    ASSERT_EQ(copies.size(), 3u);
    // The inner layer's two copies first, then the outer layer.
    std::vector<TableXY> wanted;
    for (size_t k : {1, 2, 0})
      wanted.insert(wanted.end(), copies[k].begin(), copies[k].end());
    const std::vector<size_t> at = FindInOrder(xy, wanted);
    ASSERT_EQ(at.size(), wanted.size());
    // The same figure mirrored left to right is not what the table draws.
    std::vector<TableXY> mirrored = wanted;
    for (TableXY& p : mirrored)
      p.x = -p.x;
    EXPECT_TRUE(FindInOrder(xy, mirrored).empty());

    // The spirals: before the first point, between the copies, between the layers, after the
    // last point.
    const size_t inner = copies[1].size(), outer = copies[0].size();
    const std::pair<size_t, size_t> spirals[] = {
        {0, at.front()},
        {at[inner - 1], at[inner]},
        {at[2 * inner - 1], at[2 * inner]},
        {at.back(), rows.size() - 1},
    };
    ASSERT_EQ(wanted.size(), 2 * inner + outer);
    for (const auto& [from, to] : spirals) {
      SCOPED_TRACE(testing::Message() << "rows " << from << " to " << to);
      double turned = 0;
      for (size_t i = from + 1; i <= to; ++i) {
        ASSERT_LE(std::abs(rows[i].second - rows[i - 1].second), 0.005 + 1e-5) << i;
        ASSERT_LE(std::abs(rows[i].first - rows[i - 1].first), 0.05 + 1e-5) << i;
        turned += std::abs(rows[i].first - rows[i - 1].first);
      }
      // At least a full turn for each whole radius crossed.
      EXPECT_GE(turned, 2 * M_PI * std::abs(rows[to].second - rows[from].second) - 1e-4);
    }
  }
}

TEST(PlotReportTest, CrossingsCountEachEntryIntoASquare) {
  std::vector<PlotPen> pens(2);
  // Across ten squares of row 5; then back along row 5 with the second pen; a zigzag inside
  // square (2, 8) that never leaves it; and one that leaves it and comes back.
  pens[0].strokes = {{{{0.5, 5.5}, {9.5, 5.5}}},
                     {{{2.1, 8.1}, {2.9, 8.9}, {2.1, 8.9}, {2.9, 8.1}}}};
  pens[1].strokes = {{{{9.5, 5.2}, {3.5, 5.2}}}, {{{4.5, 8.5}, {5.5, 8.5}, {4.5, 8.5}}}};
  const CrossingMap map = CountCrossings(pens, {20.5, 10});
  EXPECT_EQ(map.columns, 21);
  EXPECT_EQ(map.rows, 10);
  for (int x = 0; x < 10; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(map.At(x, 5), x >= 3 ? 2 : 1);
  }
  EXPECT_EQ(map.At(10, 5), 0);
  EXPECT_EQ(map.At(2, 8), 1);
  EXPECT_EQ(map.At(4, 8), 2);
  EXPECT_EQ(map.At(5, 8), 1);
  EXPECT_EQ(map.Largest(), 2);

  // Without acceleration or pen delays, the time is each length over its speed.
  const PlotReport report = MakePlotReport(pens, {20, 30}, map, {10, 100, INFINITY, 0});
  ASSERT_EQ(report.pens.size(), 2u);
  EXPECT_EQ(report.pens[0].strokes, 2);
  EXPECT_EQ(report.penChanges, 1);
  EXPECT_EQ(report.lifts, 4);
  const double down = 9 + (std::hypot(0.8, 0.8) * 2 + 0.8) + 6 + 2;
  EXPECT_NEAR(report.pens[0].downMm + report.pens[1].downMm, down, 1e-9);
  const double up = std::hypot(0.5, 5.5) + std::hypot(9.5 - 2.1, 5.5 - 8.1) +
                    std::hypot(9.5 - 2.9, 5.2 - 8.1) + std::hypot(3.5 - 4.5, 5.2 - 8.5);
  EXPECT_NEAR(report.pens[0].upMm + report.pens[1].upMm, up, 1e-9);
  EXPECT_NEAR(report.seconds, down / 10 + up / 100, 1e-9);
  EXPECT_NEAR(report.savedUpMm, 50 - up, 1e-9);

  // The heat map: white where nothing passes, darker where more does.
  const std::vector<uint8_t> png = EncodeHeatMapPng(map);
  const QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
  ASSERT_EQ(image.width(), 21 * kHeatMapPixelsPerMm);
  const int k = kHeatMapPixelsPerMm;
  EXPECT_EQ(image.pixel(15 * k, 1 * k), qRgb(255, 255, 255));
  EXPECT_LT(qGray(image.pixel(5 * k, 5 * k)), qGray(image.pixel(1 * k, 5 * k)));
  EXPECT_LT(qGray(image.pixel(1 * k, 5 * k)), 255);

  const std::string json = FormatPlotReportJson(report, {20.5, 10}, {10, 100}, false);
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  EXPECT_EQ(root.value("pen_lifts").toInt(), 4);
  EXPECT_EQ(root.value("max_crossings_per_mm2").toInt(), 2);
  EXPECT_EQ(root.value("pens").toArray().size(), 2);
}

struct HeatMapCase {
  int32_t columns, rows;
  int32_t pixelsPerMm, mmPerPixel, width, height;
};

const HeatMapCase kHeatMapCases[] = {
    {21, 10, 4, 1, 84, 40},            // a small sheet at full detail
    {841, 1189, 4, 1, 3364, 4756},     // A0 just fits at 4 a millimetre
    {1500, 1500, 2, 1, 3000, 3000},    //
    {4000, 3000, 1, 1, 4000, 3000},    //
    {4097, 4096, 1, 2, 2049, 2048},    // one column too many for a pixel a millimetre
    {10000, 10000, 1, 3, 3334, 3334},  // the largest sheet
    {10000, 1, 4, 1, 40000, 4},        // long and thin: the pixels count, not a side
};

class PlotHeatMapTest : public testing::TestWithParam<HeatMapCase> {};

TEST_P(PlotHeatMapTest, HeatMapKeepsWithinItsPixels) {
  const HeatMapCase& c = GetParam();
  CrossingMap map;
  map.columns = c.columns, map.rows = c.rows;
  const HeatMapScale scale = ChooseHeatMapScale(map);
  EXPECT_EQ(scale.pixelsPerMm, c.pixelsPerMm);
  EXPECT_EQ(scale.mmPerPixel, c.mmPerPixel);
  EXPECT_EQ(scale.width, c.width);
  EXPECT_EQ(scale.height, c.height);
  EXPECT_LE(int64_t{scale.width} * scale.height, kMaxHeatMapPixels);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PlotHeatMapTest, testing::ValuesIn(kHeatMapCases),
                         [](const testing::TestParamInfo<HeatMapCase>& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

// Pooled, a pixel shows the most crossed of its squares.
TEST(PlotReportTest, HeatMapPoolsTheMostCrossedSquare) {
  CrossingMap map;
  map.columns = 4097, map.rows = 4096;
  map.counts.assign(size_t{4097} * 4096, 0);
  map.counts[size_t{1} * 4097 + 4096] = 9;  // row 1, the last column
  map.counts[0] = 1;
  const std::vector<uint8_t> png = EncodeHeatMapPng(map);
  const QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
  ASSERT_EQ(image.size(), QSize(2049, 2048));
  EXPECT_EQ(image.pixel(2048, 0), qRgb(0, 0, 0));
  EXPECT_NE(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
}

struct TravelLineCase {
  const char* name;
  double up, curve;
  const char* line;
};

const TravelLineCase kTravelLineCases[] = {
    {"less", 10550.9, 147702.0,
     "Pen-up travel: 10550.9 mm, 137151.1 mm (93%) less than in curve order (147702.0 mm)"},
    {"more", 10619.6, 8869.9,
     "Pen-up travel: 10619.6 mm, 1749.7 mm (20%) more than in curve order (8869.9 mm)"},
    {"rounds to none", 500.02, 500.0,
     "Pen-up travel: 500.0 mm, the same as in curve order (500.0 mm)"},
    {"nothing to travel", 0, 0, "Pen-up travel: 0.0 mm, the same as in curve order (0.0 mm)"},
};

class PlotTravelLineTest : public testing::TestWithParam<TravelLineCase> {};

TEST_P(PlotTravelLineTest, TravelLineSaysLessMoreOrTheSame) {
  const TravelLineCase& c = GetParam();
  PlotReport report;
  report.pens.push_back({0x0000FF, 3, 10, c.up});
  report.curveOrderUpMm = c.curve;
  report.savedUpMm = c.curve - c.up;
  const std::string text = FormatPlotReportText(report, {210, 297}, {25, 75}, false);
  EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Lines, PlotTravelLineTest, testing::ValuesIn(kTravelLineCases),
                         RowNamed());

// The pens an HPGL file selects, in order.
std::vector<int> SelectedPens(const std::vector<uint8_t>& hpgl) {
  std::vector<int> pens;
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(hpgl.data()),
                                           static_cast<qsizetype>(hpgl.size()));
  const QRegularExpression select("SP(\\d+);");
  for (auto it = select.globalMatch(text); it.hasNext();)
    pens.push_back(it.next().captured(1).toInt());
  return pens;
}

std::vector<TColor> SixPens() {
  return {0x000000, 0x2030E0, 0xD05020, 0x40A020, 0x20C0F0, 0xA04080};
}

// hp2xx knows eight pens and says so for each one past them; it also warns of moves of no length.
// The wheel's 20 colours and the legend are 21 pens of their own; six in the carousel draw all.
TEST(PlotCarouselTest, Hp2xxReadsSixPensOfATwentyColourFigureWithoutAWarning) {
  const Design design = Wheel();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto warnings = [&](const PlotChoices& choices) {
    const QString plt = dir.filePath("plot.plt");
    Save(plt, EncodePlot(design, PreparePlot(design, choices), PlotFormat::kHpgl));
    const ToolRun run = Tool("hp2xx", {"-m", "eps", "-f", dir.filePath("plot.eps"), plt});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    QStringList lines;
    for (const QString& line : QString::fromLatin1(run.err).split('\n')) {
      if (line.contains("illegal", Qt::CaseInsensitive) ||
          line.contains("warning", Qt::CaseInsensitive))
        lines << line.trimmed();
    }
    return lines;
  };
  PlotChoices six;
  six.pens = SixPens();
  const PreparedPlot plot = PreparePlot(design, six);
  ASSERT_EQ(plot.pens.size(), 6u);
  EXPECT_FALSE(plot.legendPen);
  for (size_t n = 0; n < 6; ++n)
    EXPECT_EQ(plot.pens[n].color, six.pens[n]);
  const std::vector<int> selected = SelectedPens(EncodePlot(design, plot, PlotFormat::kHpgl));
  ASSERT_FALSE(selected.empty());
  for (size_t n = 0; n + 1 < selected.size(); ++n) {
    EXPECT_GE(selected[n], 1);
    EXPECT_LE(selected[n], 6);
  }
  EXPECT_EQ(selected.back(), 0);
  EXPECT_EQ(warnings(six), QStringList()) << "six pens";
  // The same figure with a pen for each colour: hp2xx does warn, so the check above can fail.
  EXPECT_TRUE(warnings(PlotChoices{}).join('\n').contains("Illegal pen number"));
}

TEST(PlotCarouselTest, OneColourPlotHasOnePenLegendIncluded) {
  Design design;
  DesignLayer layer;
  layer.colors = {0x2030E0};
  design.layers = {layer};
  PlotChoices one;
  one.pens = {0x2030E0};
  const PreparedPlot plot = PreparePlot(design, one);
  ASSERT_EQ(plot.pens.size(), 1u);
  EXPECT_FALSE(plot.legendPen);
  EXPECT_EQ(SelectedPens(EncodePlot(design, plot, PlotFormat::kHpgl)), (std::vector<int>{1, 0}));

  // With black in the carousel too, the legend is black's and the curve the red pen's.
  PlotChoices two;
  two.pens = {0x000000, 0x2030E0};
  const PreparedPlot both = PreparePlot(design, two);
  PlotChoices noLegend = two;
  noLegend.legend = false;
  noLegend.fit = PlotFit::kPicture;  // placed as the plot with the legend, to compare its strokes
  const PreparedPlot curve = PreparePlot(design, noLegend);
  ASSERT_EQ(both.pens.size(), 2u);
  EXPECT_GT(both.pens[0].strokes.size(), 100u);  // the legend's letters
  EXPECT_TRUE(curve.pens[0].strokes.empty());
  EXPECT_EQ(both.pens[1].strokes.size(), curve.pens[1].strokes.size());
  EXPECT_EQ(plot.pens[0].strokes.size(), both.pens[0].strokes.size() + both.pens[1].strokes.size());
}

// The layers' names in the order of the file.
std::vector<std::string> LayerNames(const std::vector<uint8_t>& svg) {
  std::vector<std::string> names;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(svg.data()),
                                         static_cast<qsizetype>(svg.size()));
  const QRegularExpression label("inkscape:label=\"([^\"]*)\"");
  for (auto it = label.globalMatch(text); it.hasNext();)
    names.push_back(it.next().captured(1).toStdString());
  return names;
}

TEST(PlotCarouselTest, SvgLayersStartWithThePensNumberAndMarkPauses) {
  // Red, green and blue on a carousel of black, red, yellow, green, blue: yellow and black (no
  // legend here) draw nothing and have no layer, and the others keep their carousel numbers.
  const Design design = ThreeColours();
  PlotChoices choices;
  choices.pens = {0x000000, 0x0000FF, 0x00FFFF, 0x00AA00, 0xFF0000};
  const std::vector<std::string> plain =
      LayerNames(EncodePlot(design, PreparePlot(design, choices), PlotFormat::kSvg));
  EXPECT_EQ(plain, (std::vector<std::string>{"2 #ff0000", "4 #00aa00", "5 #0000ff"}));
  choices.pause = true;
  const std::vector<std::string> paused =
      LayerNames(EncodePlot(design, PreparePlot(design, choices), PlotFormat::kSvg));
  EXPECT_EQ(paused, (std::vector<std::string>{"2 #ff0000", "!4 #00aa00", "!5 #0000ff"}));
  // Without a carousel, one layer a colour, numbered from 1.
  PlotChoices own;
  own.pause = true;
  EXPECT_EQ(LayerNames(EncodePlot(design, PreparePlot(design, own), PlotFormat::kSvg)),
            (std::vector<std::string>{"1 #ff0000", "!2 #00aa00", "!3 #0000ff"}));
}

TEST(PlotLegendTest, SingleStrokeLegendOnItsOwnLastPen) {
  Design design = Wheel();
  const PreparedPlot plot = PreparePlot(design, PlotChoices{});
  ASSERT_TRUE(plot.legendPen);
  const PlotPen& legend = plot.pens.back();
  EXPECT_EQ(legend.color, 0);
  ASSERT_GT(legend.strokes.size(), 100u);
  // Right of the curve's square (the picture is 800 x 600, the square 600 wide) and on the page.
  const double squareRight = plot.fit.offsetX + plot.fit.scale * 600;
  for (const PlotStroke& stroke : legend.strokes) {
    for (PlotPoint p : stroke.points) {
      ASSERT_GT(p.x, squareRight - 10);
      ASSERT_LT(p.x, plot.fit.page.width);
      ASSERT_GT(p.y, 0);
      ASSERT_LT(p.y, plot.fit.page.height);
    }
  }
  PlotChoices off;
  off.legend = false;
  const PreparedPlot without = PreparePlot(design, off);
  EXPECT_FALSE(without.legendPen);
  EXPECT_EQ(without.pens.size(), plot.pens.size() - 1);
}

// Where the pens' points lie on the page.
struct Bounds {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};
Bounds InkBounds(const PreparedPlot& plot) {
  Bounds b;
  for (const PlotPen& pen : plot.pens) {
    for (const PlotStroke& stroke : pen.strokes) {
      for (PlotPoint p : stroke.points) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
      }
    }
  }
  return b;
}

// The ink, not the picture, fills the page: with the legend off by default, and with it when
// asked; the legend on by default, or --fit picture, keeps the picture's place exactly.
TEST(PlotFitTest, TheInkIsCentredWithEqualMargins) {
  Design turned = Wheel();
  turned.layers[0].g1 = 105;
  turned.layers[0].g2 = 36;
  turned.layers[0].turnCentidegrees = 2000;
  Design shrunk = Wheel();
  shrunk.layers[0].scalePercent = 40;
  shrunk.legend = false;  // the design's own legend off: no legend either
  const struct {
    const char* name;
    const Design* design;
    bool legend;
    PlotFit fit;
    const char* page;
    PageOrientation orientation;
    double margin;
    bool ink;  // the ink fitted, or the picture
  } cases[] = {
      {"legend off", &turned, false, PlotFit::kAuto, "A4", PageOrientation::kAuto, 10, true},
      {"legend off, A3 portrait", &turned, false, PlotFit::kAuto, "A3", PageOrientation::kPortrait,
       25, true},
      {"design without legend", &shrunk, true, PlotFit::kAuto, "A5", PageOrientation::kAuto, 10,
       true},
      {"legend asked into the ink", &turned, true, PlotFit::kInk, "A4", PageOrientation::kAuto, 10,
       true},
      {"legend keeps the picture", &turned, true, PlotFit::kAuto, "A4", PageOrientation::kAuto, 10,
       false},
      {"picture asked", &turned, false, PlotFit::kPicture, "A4", PageOrientation::kAuto, 10, false},
      {"picture asked, small", &shrunk, true, PlotFit::kPicture, "A5", PageOrientation::kAuto, 10,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlotChoices choices;
    choices.page = *FindPageSize(c.page);
    choices.orientation = c.orientation;
    choices.marginMm = c.margin;
    choices.minStepMm = 0;  // every point kept: the curve's extremes among them
    choices.legend = c.legend;
    choices.fit = c.fit;
    const PreparedPlot plot = PreparePlot(*c.design, choices);
    const PageFit picture =
        *FitOnPage(choices.page, c.orientation, c.margin, c.design->width, c.design->height);
    if (!c.ink) {
      EXPECT_EQ(plot.fit.page.width, picture.page.width);
      EXPECT_EQ(plot.fit.scale, picture.scale);
      EXPECT_EQ(plot.fit.offsetX, picture.offsetX);
      EXPECT_EQ(plot.fit.offsetY, picture.offsetY);
      // Today's file, byte for byte.
      const PreparedPlot placed = PreparePlot(*c.design, picture, choices);
      for (PlotFormat format : {PlotFormat::kSvg, PlotFormat::kHpgl}) {
        EXPECT_EQ(EncodePlot(*c.design, plot, format), EncodePlot(*c.design, placed, format));
      }
      continue;
    }
    const Bounds b = InkBounds(plot);
    const double right = plot.fit.page.width - b.right, bottom = plot.fit.page.height - b.bottom;
    EXPECT_NEAR(b.left, right, 1e-6);
    EXPECT_NEAR(b.top, bottom, 1e-6);
    EXPECT_NEAR(std::min(b.left, b.top), c.margin, 1e-6);
    // Larger than the picture's placement draws it.
    EXPECT_GT(plot.fit.scale, picture.scale);
  }
}

}  // namespace

namespace {

TEST(PictureOnPageTest, TodaysPictureScaledOntoTheSheet) {
  Design design = Wheel();
  design.width = 640;
  design.height = 480;
  const PageFit fit =
      *FitOnPage(*FindPageSize("A5"), PageOrientation::kPortrait, 10, design.width, design.height);

  // SVG: the same document but for the root's size, now the sheet in mm, and a viewBox that
  // puts the picture's pixels where the fit says.
  const std::vector<uint8_t> plain = EncodePicture(design, PictureFormat::kSvg, false);
  const std::vector<uint8_t> placed = EncodePictureOnPage(design, PictureFormat::kSvg, false, fit);
  const std::string a(plain.begin(), plain.end()), b(placed.begin(), placed.end());
  const std::string root = "width=\"640\" height=\"480\" viewBox=\"0 0 640 480\"";
  const size_t at = a.find(root);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(b.substr(0, at), a.substr(0, at));
  const size_t end = b.find('>', at);
  EXPECT_EQ(b.substr(end), a.substr(at + root.size()));
  const QRegularExpressionMatch m =
      QRegularExpression(R"re(width="148mm" height="210mm" viewBox="(\S+) (\S+) (\S+) (\S+)")re")
          .match(QString::fromStdString(b.substr(at, end - at)));
  ASSERT_TRUE(m.hasMatch()) << b.substr(at, end - at);
  // Pixel (x, y) lands at mm = (x - minX) * 148 / width of the box.
  const double minX = m.captured(1).toDouble(), minY = m.captured(2).toDouble();
  const double boxW = m.captured(3).toDouble(), boxH = m.captured(4).toDouble();
  EXPECT_NEAR(148 / boxW, fit.scale, 1e-9);
  EXPECT_NEAR(210 / boxH, fit.scale, 1e-9);
  EXPECT_NEAR((0 - minX) * fit.scale, fit.offsetX, 1e-6);
  EXPECT_NEAR((0 - minY) * fit.scale, fit.offsetY, 1e-6);
  EXPECT_NEAR((640 - minX) * fit.scale, 148 - 10, 1e-6);  // the width fills the margins

  // PDF: the sheet's size as pdfinfo reads it.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("page.pdf");
  Save(pdf, EncodePictureOnPage(design, PictureFormat::kPdf, false, fit));
  const ToolRun info = Tool("pdfinfo", {pdf});
  ASSERT_EQ(info.status, 0) << info.err.toStdString();
  const QRegularExpressionMatch size =
      QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString(info.out));
  ASSERT_TRUE(size.hasMatch());
  // Qt writes the page in whole points.
  EXPECT_NEAR(size.captured(1).toDouble() * 25.4 / 72, 148, 0.36);
  EXPECT_NEAR(size.captured(2).toDouble() * 25.4 / 72, 210, 0.36);
  EXPECT_THROW(EncodePictureOnPage(design, PictureFormat::kPng, false, fit), GyrelError);
}

}  // namespace
