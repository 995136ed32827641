#include "output/plot/plot_export.h"

#include <zlib.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

#include "engine/error.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/paint/design_paint.h"
#include "engine/plot/plot_budget.h"
#include "engine/plot/plot_order.h"
#include "engine/plot/plot_pens.h"
#include "output/design/design_text.h"
#include "output/files/atomic_file.h"
#include "output/picture/picture_export.h"
#include "output/plot/hershey_text.h"
#include "output/plot/plot_number.h"
#include "output/program_version.h"
#include "output/read/pdf_metadata.h"

namespace {

// A fine pen: what the SVG and PDF draw the strokes with, in mm.
constexpr double kStrokeWidthMm = 0.3;
// HPGL plotter units per mm.
constexpr double kPlotterUnitsPerMm = 40;
constexpr double kPointsPerMm = 72 / 25.4;
// The legend's pen: black, the ink of a white sheet.
constexpr TColor kLegendColor = 0;

// The plot files' millimetres (output/plot/plot_number).
void AppendNumber(std::string& out, double value) {
  AppendPlotNumber(out, value);
}

std::string Number(double value) {
  return PlotNumber(value);
}

// "#rrggbb" of a 0x00BBGGRR colour.
std::string Hex(TColor color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex = "#";
  for (int shift : {0, 8, 16}) {
    const int channel = (color >> shift) & 0xFF;
    hex += kDigits[channel >> 4];
    hex += kDigits[channel & 15];
  }
  return hex;
}

std::string PenLabel(size_t index, TColor color) {
  return "Pen " + std::to_string(index + 1) + " " + Hex(color);
}

// An SVG layer's name as AxiDraw's layer control reads it: the pen's number first, and a leading
// '!' for a forced pause before the layer is drawn.
std::string LayerLabel(size_t index, TColor color, bool pause) {
  return (pause ? "!" : "") + std::to_string(index + 1) + " " + Hex(color);
}

std::vector<uint8_t> ToBytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::vector<uint8_t> EncodeHpgl(const PreparedPlot& plot) {
  const double height = plot.fit.page.height;
  // The plotter's y runs up the page from its bottom edge.
  auto units = [&](PlotPoint p) {
    return std::pair<long, long>{std::lround(p.x * kPlotterUnitsPerMm),
                                 std::lround((height - p.y) * kPlotterUnitsPerMm)};
  };
  auto text = [](std::pair<long, long> u) {
    return std::to_string(u.first) + "," + std::to_string(u.second);
  };
  std::string out = "IN;\n";
  for (size_t n = 0; n < plot.pens.size(); ++n) {
    if (plot.pens[n].strokes.empty()) continue;  // a carousel's pen that draws nothing
    out += "SP" + std::to_string(n + 1) + ";\n";
    for (const PlotStroke& stroke : plot.pens[n].strokes) {
      // Points that round to the plotter unit before them would be moves of no length, which
      // plotters skip with a warning; a stroke within one unit is no line at all.
      std::vector<std::pair<long, long>> points = {units(stroke.points.front())};
      for (size_t i = 1; i < stroke.points.size(); ++i) {
        const std::pair<long, long> u = units(stroke.points[i]);
        if (u != points.back()) points.push_back(u);
      }
      if (points.size() < 2) continue;
      out += "PU" + text(points.front()) + ";PD";
      for (size_t i = 1; i < points.size(); ++i) {
        if (i > 1) out += ',';
        out += text(points[i]);
      }
      out += ";\n";
    }
  }
  out += "PU;SP0;\n";
  return ToBytes(out);
}

std::string PathData(const PlotStroke& stroke) {
  std::string d = "M";
  for (size_t i = 0; i < stroke.points.size(); ++i) {
    if (i == 1) d += " L";
    d += ' ';
    AppendNumber(d, stroke.points[i].x);
    d += ' ';
    AppendNumber(d, stroke.points[i].y);
  }
  return d;
}

std::vector<uint8_t> EncodePlotSvg(const Design& design, const PreparedPlot& plot) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  const QString inkscape = QStringLiteral("http://www.inkscape.org/namespaces/inkscape");
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("svg"));
  xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
  xml.writeNamespace(inkscape, QStringLiteral("inkscape"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
  const std::string width = Number(plot.fit.page.width), height = Number(plot.fit.page.height);
  xml.writeAttribute(QStringLiteral("width"), QString::fromStdString(width + "mm"));
  xml.writeAttribute(QStringLiteral("height"), QString::fromStdString(height + "mm"));
  xml.writeAttribute(QStringLiteral("viewBox"),
                     QString::fromStdString("0 0 " + width + " " + height));
  xml.writeCharacters(QStringLiteral("\n"));
  xml.writeTextElement(QStringLiteral("title"), QString::fromStdString(DesignPictureTitle(design)));
  xml.writeCharacters(QStringLiteral("\n"));
  xml.writeTextElement(QStringLiteral("desc"), QString::fromStdString(FormatDesign(design)));
  xml.writeCharacters(QStringLiteral("\n"));
  bool first = true;
  for (size_t n = 0; n < plot.pens.size(); ++n) {
    const PlotPen& pen = plot.pens[n];
    if (pen.strokes.empty()) continue;  // a carousel's pen that draws nothing
    const bool pause = plot.pause && !first;
    first = false;
    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(inkscape, QStringLiteral("groupmode"), QStringLiteral("layer"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("pen%1").arg(n + 1));
    xml.writeAttribute(inkscape, QStringLiteral("label"),
                       QString::fromStdString(LayerLabel(n, pen.color, pause)));
    xml.writeAttribute(QStringLiteral("style"),
                       QString::fromStdString("fill:none;stroke:" + Hex(pen.color) +
                                              ";stroke-width:" + Number(kStrokeWidthMm) +
                                              ";stroke-linecap:round;stroke-linejoin:round"));
    for (const PlotStroke& stroke : pen.strokes) {
      xml.writeCharacters(QStringLiteral("\n"));
      xml.writeEmptyElement(QStringLiteral("path"));
      xml.writeAttribute(QStringLiteral("d"), QString::fromStdString(PathData(stroke)));
    }
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeEndElement();
    xml.writeCharacters(QStringLiteral("\n"));
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return {bytes.begin(), bytes.end()};
}

// A PDF string literal: backslashes and parentheses escaped, bytes outside ASCII as octal.
std::string PdfString(std::string_view text) {
  std::string out = "(";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte > 126) {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      out += octal;
    } else {
      out += c;
    }
  }
  return out + ")";
}

std::string Deflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                Z_BEST_SPEED) != Z_OK) {
    throw GyrelError(kOutOfResourcesMessage);
  }
  out.resize(size);
  return out;
}

// Written by hand: Qt's PDF writer has no optional content, and a post-processor would need a
// PDF library for what is a page of line drawings and a dozen small objects.
std::vector<uint8_t> EncodePlotPdf(const Design& design, const PreparedPlot& plot) {
  const size_t pens = plot.pens.size();
  // Objects: 1 catalog, 2 pages, 3 page, 4 content, 5 info, 6 metadata, 7.. one group a pen.
  auto ocg = [](size_t n) { return std::to_string(7 + n) + " 0 R"; };
  std::string groups;
  for (size_t n = 0; n < pens; ++n)
    groups += (n ? " " : "") + ocg(n);

  std::string content;
  // Millimetres with y down the page, as the strokes are.
  content += Number(kPointsPerMm) + " 0 0 " + Number(-kPointsPerMm) + " 0 " +
             Number(plot.fit.page.height * kPointsPerMm) + " cm\n";
  content += Number(kStrokeWidthMm) + " w 1 J 1 j\n";
  for (size_t n = 0; n < pens; ++n) {
    const TColor c = plot.pens[n].color;
    content += "/OC /oc" + std::to_string(n + 1) + " BDC\n";
    for (int shift : {0, 8, 16})
      content += Number(((c >> shift) & 0xFF) / 255.0) + " ";
    content += "RG\n";
    for (const PlotStroke& stroke : plot.pens[n].strokes) {
      for (size_t i = 0; i < stroke.points.size(); ++i) {
        AppendNumber(content, stroke.points[i].x);
        content += ' ';
        AppendNumber(content, stroke.points[i].y);
        content += i == 0 ? " m\n" : " l\n";
      }
      content += "S\n";
    }
    content += "EMC\n";
  }
  const std::string packed = Deflate(content);
  const QByteArray xmp = MakePdfXmpPacket(DesignPictureTitle(design), FormatDesign(design),
                                          "Gyrel " + ProgramVersion());

  std::string properties;
  for (size_t n = 0; n < pens; ++n)
    properties += "/oc" + std::to_string(n + 1) + " " + ocg(n) + " ";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R /OCProperties << /OCGs [" + groups +
          "] /D << /Order [" + groups + "] /ON [" + groups + "] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(plot.fit.page.width * kPointsPerMm) +
          " " + Number(plot.fit.page.height * kPointsPerMm) + "] /Resources << /Properties << " +
          properties + ">> >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n" +
          packed + "\nendstream",
      "<< /Title " + PdfString(DesignPictureTitle(design)) + " /Producer " +
          PdfString("Gyrel " + ProgramVersion()) + " >>",
      "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) + " >>\nstream\n" +
          xmp.toStdString() + "\nendstream",
  };
  for (size_t n = 0; n < pens; ++n) {
    objects.push_back("<< /Type /OCG /Name " + PdfString(PenLabel(n, plot.pens[n].color)) + " >>");
  }
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return ToBytes(out);
}

// A sand table's spirals: each row moves rho by at most this, and theta by at most 3 degrees
// (at the rim a chord of 5 % of the radius), so that a table that draws straight lines between
// rows draws the spiral all the same.
constexpr double kSpiralRhoStep = 0.005;
constexpr double kSpiralThetaStep = 0.05;
constexpr double kFullTurn = 2 * std::numbers::pi;

// An angle brought into [-pi, pi]: the shorter way round.
double WrappedTurn(double turn) {
  return turn - kFullTurn * std::round(turn / kFullTurn);
}

// How far a spiral that changes rho by `rise` turns to reach an angle `turn` (in [-pi, pi]) away:
// the least turn that gets there (give or take whole turns) and turns a full turn for each whole
// radius it crosses, so that it never runs along a spoke across the picture. A turn of 0 leaves
// the way round to `direction`'s sign.
double SpiralTurn(double turn, double rise, double direction) {
  const double least = kFullTurn * std::abs(rise);
  if (turn == 0) return direction * least;
  const double ahead = turn + kFullTurn * std::max(0.0, std::ceil((least - turn) / kFullTurn));
  const double back = turn - kFullTurn * std::max(0.0, std::ceil((least + turn) / kFullTurn));
  return std::abs(ahead) <= std::abs(back) ? ahead : back;
}

// Theta-rho lines, each written once: a row that rounds to the one before is left out.
class ThetaRhoRows {
 public:
  explicit ThetaRhoRows(std::string header) : out_(std::move(header)) {}

  void Row(double theta, double rho) {
    theta_ = theta;
    rho_ = rho;
    char buffer[64];
    // + 0.0 writes -0 as 0.
    std::snprintf(buffer, sizeof buffer, "%.5f %.5f\n", std::round(theta * 1e5) / 1e5 + 0.0,
                  std::round(rho * 1e5) / 1e5 + 0.0);
    if (previous_ != buffer) out_ += buffer;
    previous_ = buffer;
  }
  // From the last row to (theta, rho), theta and rho changing evenly: a spiral, in small rows.
  void SpiralTo(double theta, double rho) {
    const double dTheta = theta - theta_, dRho = rho - rho_;
    const double steps = std::max({1.0, std::ceil(std::abs(dRho) / kSpiralRhoStep),
                                   std::ceil(std::abs(dTheta) / kSpiralThetaStep)});
    const double fromTheta = theta_, fromRho = rho_;
    for (double s = 1; s <= steps; ++s)
      Row(s == steps ? theta : fromTheta + dTheta * s / steps,
          s == steps ? rho : fromRho + dRho * s / steps);
  }
  double Theta() const { return theta_; }
  double Rho() const { return rho_; }
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
  std::string previous_;
  double theta_ = 0, rho_ = 0;
};

}  // namespace

std::optional<PageFit> FitPlotOnPage(const Design& design, const PlotChoices& choices) {
  auto picture = [&] {
    return FitOnPage(choices.page, choices.orientation, choices.marginMm, design.width,
                     design.height);
  };
  if (choices.fit == PlotFit::kPicture) return picture();
  // The legend's strokes on the picture's own pixels, to learn whether there are any and where.
  const PageFit unit;
  std::vector<PlotStroke> legend;
  if (choices.legend) legend = HersheyTextStrokes(PlotLegend(design, unit));
  if (choices.fit == PlotFit::kAuto && !legend.empty()) return picture();
  std::optional<PictureBox> box = DesignInkBox(design);
  for (const PlotStroke& stroke : legend) {
    for (PlotPoint p : stroke.points)
      ExtendBox(box, p.x, p.y);
  }
  // No ink at all (every layer hidden), or a single dot: the picture's place is as good as any.
  if (box) {
    if (std::optional<PageFit> fit =
            FitBoxOnPage(choices.page, choices.orientation, choices.marginMm, *box)) {
      return fit;
    }
  }
  return picture();
}

PreparedPlot PreparePlot(const Design& design, const PlotChoices& choices) {
  const std::optional<PageFit> fit = FitPlotOnPage(design, choices);
  if (!fit) throw GyrelError(kNoRoomOnPageMessage);
  return PreparePlot(design, *fit, choices);
}

PreparedPlot PreparePlot(const Design& design, const PageFit& fit, const PlotChoices& choices) {
  if (const std::optional<std::string> refused = PlotStrokeRefusal(design)) {
    throw GyrelError(*refused);
  }
  PreparedPlot prepared;
  prepared.fit = fit;
  prepared.pause = choices.pause;
  const PlotPenChoices pens{choices.pens, choices.minLengthMm, true};
  Plot plot = MakePlot(design, fit, choices.minStepMm, choices.legend, pens, &prepared.cleanup);
  prepared.pens = std::move(plot.pens);
  std::vector<PlotStroke> legend = HersheyTextStrokes(plot.legend);
  if (!legend.empty() && !choices.pens.empty()) {
    // A carousel has no pen to spare: the legend is written with the one nearest black.
    std::vector<PlotStroke>& strokes =
        prepared.pens[NearestPen(choices.pens, kLegendColor)].strokes;
    strokes.insert(strokes.end(), std::make_move_iterator(legend.begin()),
                   std::make_move_iterator(legend.end()));
  } else if (!legend.empty()) {
    prepared.pens.push_back({kLegendColor, std::move(legend)});
    prepared.legendPen = true;
  }
  prepared.curveTravel = OrderPlotStrokes(prepared.pens);
  return prepared;
}

std::vector<uint8_t> EncodePlot(const Design& design, const PreparedPlot& plot, PlotFormat format,
                                const GcodeChoices& gcode) {
  switch (format) {
    case PlotFormat::kSvg:
      return EncodePlotSvg(design, plot);
    case PlotFormat::kPdf:
      return EncodePlotPdf(design, plot);
    case PlotFormat::kHpgl:
      return EncodeHpgl(plot);
    case PlotFormat::kThetaRho:
      return EncodeThetaRho(design);
    case PlotFormat::kGcode:
      return EncodeGcode(design, plot, gcode);
  }
  return {};
}

std::vector<uint8_t> EncodeThetaRho(const Design& design, const ThetaRhoChoices& choices) {
  // The design's own pixels: a unit page.
  PageFit unit;
  std::vector<PlotRun> runs = DesignRuns(design, unit);
  struct LayerPath {
    size_t layer;
    double reach = 0;  // the farthest point from the centre
    // Unbroken stretches of the curve: a run that does not start where the last one ended begins
    // another (a further copy).
    std::vector<std::vector<PlotPoint>> pieces;
  };
  double centre = 0;
  for (const DesignLayer& layer : design.layers) {
    if (layer.hidden) continue;
    centre = MakeFigureGeometry(design.width, design.height, FigureSettingsOf(layer)).curve.h;
    break;
  }
  std::vector<LayerPath> paths;
  for (const PlotRun& run : runs) {
    if (paths.empty() || paths.back().layer != run.layer) paths.push_back({run.layer, 0, {}});
    LayerPath& path = paths.back();
    const bool continues = !path.pieces.empty() &&
                           path.pieces.back().back().x == run.points.front().x &&
                           path.pieces.back().back().y == run.points.front().y;
    if (!continues) path.pieces.emplace_back();
    std::vector<PlotPoint>& piece = path.pieces.back();
    piece.insert(piece.end(), run.points.begin() + (continues ? 1 : 0), run.points.end());
  }
  std::vector<PlotRun>().swap(runs);  // the pieces hold every point now
  double reach = 0;
  for (LayerPath& path : paths) {
    for (const std::vector<PlotPoint>& piece : path.pieces) {
      for (PlotPoint p : piece)
        path.reach = std::max(path.reach, std::hypot(p.x - centre, p.y - centre));
    }
    reach = std::max(reach, path.reach);
  }
  std::stable_sort(paths.begin(), paths.end(),
                   [](const LayerPath& a, const LayerPath& b) { return a.reach < b.reach; });

  const double rim = choices.rhoMax;
  // The table's polar terms of a point: seen from above with y up (the picture's y runs down),
  // theta from the +y axis towards +x, as x = rho sin theta, y = rho cos theta.
  struct TablePoint {
    double angle;  // in (-pi, pi]; the centre's is the angle before it
    double rho;
  };
  std::vector<std::vector<TablePoint>> pieces;
  double angle = 0;
  for (LayerPath& path : paths) {
    for (std::vector<PlotPoint>& piece : path.pieces) {
      std::vector<TablePoint>& polar = pieces.emplace_back();
      polar.reserve(piece.size());
      for (PlotPoint p : piece) {
        const double dx = p.x - centre, dy = centre - p.y;
        const double radius = std::hypot(dx, dy);
        if (radius > 0) angle = std::atan2(dx, dy);
        polar.push_back({angle, reach > 0 ? radius / reach * rim : 0.0});
      }
      std::vector<PlotPoint>().swap(piece);
    }
  }

  ThetaRhoRows rows("# " + DesignPictureTitle(design) +
                    ": theta (radians, from +y towards +x) and rho (0 centre, 1 rim)\n");
  const double startRho = choices.start == ThetaRhoEnd::kRim ? rim : 0.0;
  const double endRho = choices.end == ThetaRhoEnd::kRim ? rim : 0.0;
  if (pieces.empty()) {
    rows.Row(0, startRho);
    rows.SpiralTo(SpiralTurn(0, endRho - startRho, 1), endRho);
    return ToBytes(rows.Text());
  }
  // Which way the curve turns where it begins and where it ends, for the spirals to and from it.
  auto turning = [](const std::vector<TablePoint>& piece, bool atEnd) {
    for (size_t n = 1; n < piece.size(); ++n) {
      const size_t i = atEnd ? piece.size() - n : n;
      const double turn = WrappedTurn(piece[i].angle - piece[i - 1].angle);
      if (turn != 0) return turn > 0 ? 1.0 : -1.0;
    }
    return 1.0;
  };
  const TablePoint first = pieces.front().front();
  const double lead = SpiralTurn(0, first.rho - startRho, turning(pieces.front(), false));
  rows.Row(first.angle - lead, startRho);
  double theta = first.angle;
  for (const std::vector<TablePoint>& piece : pieces) {
    if (&piece != &pieces.front()) {
      theta = rows.Theta() + SpiralTurn(WrappedTurn(piece.front().angle - rows.Theta()),
                                        piece.front().rho - rows.Rho(), 1);
    }
    rows.SpiralTo(theta, piece.front().rho);
    for (size_t i = 1; i < piece.size(); ++i) {
      theta += WrappedTurn(piece[i].angle - piece[i - 1].angle);
      rows.Row(theta, piece[i].rho);
    }
  }
  rows.SpiralTo(theta + SpiralTurn(0, endRho - rows.Rho(), turning(pieces.back(), true)), endRho);
  return ToBytes(rows.Text());
}

std::vector<uint8_t> EncodePlot(const Design& design, const PlotChoices& choices,
                                PlotFormat format) {
  if (format == PlotFormat::kThetaRho) return EncodeThetaRho(design, choices.thetaRho);
  return EncodePlot(design, PreparePlot(design, choices), format, choices.gcode);
}

void WritePlot(const std::string& path, const Design& design, const PlotChoices& choices,
               PlotFormat format) {
  const std::vector<uint8_t> bytes = EncodePlot(design, choices, format);
  WriteFileAtomically(path, bytes);
}
