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

std::vector<uint8_t> ToBytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::vector<uint8_t> EncodeHpgl(const PreparedPlot& plot) {
  const double height = plot.fit.page.height;
  auto units = [](double mm) { return std::to_string(std::lround(mm * kPlotterUnitsPerMm)); };
  // The plotter's y runs up the page from its bottom edge.
  auto point = [&](PlotPoint p) { return units(p.x) + "," + units(height - p.y); };
  std::string out = "IN;\n";
  for (size_t n = 0; n < plot.pens.size(); ++n) {
    out += "SP" + std::to_string(n + 1) + ";\n";
    for (const PlotStroke& stroke : plot.pens[n].strokes) {
      out += "PU" + point(stroke.points.front()) + ";PD";
      for (size_t i = 1; i < stroke.points.size(); ++i) {
        if (i > 1) out += ',';
        out += point(stroke.points[i]);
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
  for (size_t n = 0; n < plot.pens.size(); ++n) {
    const PlotPen& pen = plot.pens[n];
    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(inkscape, QStringLiteral("groupmode"), QStringLiteral("layer"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("pen%1").arg(n + 1));
    xml.writeAttribute(inkscape, QStringLiteral("label"),
                       QString::fromStdString(PenLabel(n, pen.color)));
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

}  // namespace

PreparedPlot PreparePlot(const Design& design, const PlotChoices& choices) {
  const std::optional<PageFit> fit =
      FitOnPage(choices.page, choices.orientation, choices.marginMm, design.width, design.height);
  if (!fit) throw GyrelError(kNoRoomOnPageMessage);
  return PreparePlot(design, *fit, choices);
}

PreparedPlot PreparePlot(const Design& design, const PageFit& fit, const PlotChoices& choices) {
  if (const std::optional<std::string> refused = PlotStrokeRefusal(design)) {
    throw GyrelError(*refused);
  }
  PreparedPlot prepared;
  prepared.fit = fit;
  Plot plot = MakePlot(design, fit, choices.minStepMm, choices.legend);
  prepared.pens = std::move(plot.pens);
  std::vector<PlotStroke> legend = HersheyTextStrokes(plot.legend);
  if (!legend.empty()) {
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

std::vector<uint8_t> EncodeThetaRho(const Design& design) {
  // The design's own pixels: a unit page.
  PageFit unit;
  const std::vector<PlotRun> runs = DesignRuns(design, unit);
  struct LayerPath {
    size_t layer;
    double reach = 0;  // the farthest point from the centre
    std::vector<PlotPoint> points;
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
    // A run starts where the last one ended, unless a new copy begins.
    const bool continues = !path.points.empty() && path.points.back().x == run.points.front().x &&
                           path.points.back().y == run.points.front().y;
    path.points.insert(path.points.end(), run.points.begin() + (continues ? 1 : 0),
                       run.points.end());
  }
  double reach = 0;
  for (LayerPath& path : paths) {
    for (PlotPoint p : path.points)
      path.reach = std::max(path.reach, std::hypot(p.x - centre, p.y - centre));
    reach = std::max(reach, path.reach);
  }
  std::stable_sort(paths.begin(), paths.end(),
                   [](const LayerPath& a, const LayerPath& b) { return a.reach < b.reach; });

  std::string out =
      "# " + DesignPictureTitle(design) + ": theta (radians) and rho (0 centre, 1 rim)\n";
  double theta = 0, last = 0;
  bool first = true;
  std::string previous;
  for (const LayerPath& path : paths) {
    for (PlotPoint p : path.points) {
      // y runs down the picture; the table's angle turns the usual way.
      const double dx = p.x - centre, dy = centre - p.y;
      const double radius = std::hypot(dx, dy);
      const double angle = radius > 0 ? std::atan2(dy, dx) : last;
      if (first) {
        theta = angle;
        first = false;
      } else {
        double turn = angle - last;
        turn -= 2 * std::numbers::pi * std::round(turn / (2 * std::numbers::pi));
        theta += turn;
      }
      last = angle;
      std::string line;
      char buffer[64];
      // + 0.0 writes -0 as 0.
      std::snprintf(buffer, sizeof buffer, "%.5f %.5f\n", std::round(theta * 1e5) / 1e5 + 0.0,
                    reach > 0 ? radius / reach : 0.0);
      line = buffer;
      if (line != previous) out += line;
      previous = std::move(line);
    }
  }
  return ToBytes(out);
}

std::vector<uint8_t> EncodePlot(const Design& design, const PlotChoices& choices,
                                PlotFormat format) {
  if (format == PlotFormat::kThetaRho) return EncodeThetaRho(design);
  return EncodePlot(design, PreparePlot(design, choices), format, choices.gcode);
}

void WritePlot(const std::string& path, const Design& design, const PlotChoices& choices,
               PlotFormat format) {
  const std::vector<uint8_t> bytes = EncodePlot(design, choices, format);
  WriteFileAtomically(path, bytes);
}
