#include "ReplayPicture.h"

#include "Quoted.h"
#include "modFunctions.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace pegmoor {

namespace {

// The sheet, in units of a pixel at 96 DPI: a title, the boards in rows of
// four, each with its caption, and a legend.
constexpr double Spacing = 34.0; // between the centres of neighbouring holes
const double RowRise = Spacing * std::sqrt(3.0) / 2.0;
constexpr double PegRadius = 11.0;
constexpr double HoleRadius = 4.5;
constexpr double Margin = 28.0;
constexpr double TitleHeight = 64.0;
constexpr double LegendHeight = 40.0;
constexpr int Columns = 4;
constexpr double CellWidth = 200.0;
constexpr double CellHeight = 222.0;
constexpr double BoardTop = 76.0; // from a cell's top to its apex hole, below the caption and the wood
constexpr double PngScale = 2.0; // a PNG is drawn at twice the size, to print well

const QColor Wood(0xfb, 0xf1, 0xb5);
const QColor WoodEdge(0xb8, 0x98, 0x00);
const QColor HoleColour(0x6e, 0x5d, 0x22);
const QColor Peg(0x5a, 0x3e, 0x1b);
const QColor PegEdge(0x2b, 0x1d, 0x0c);
const QColor Landed(0x1e, 0x7b, 0x3a);
const QColor From(0x1f, 0x5f, 0xbf);
const QColor Taken(0xc6, 0x28, 0x28);
const QColor Ink(0x20, 0x20, 0x20);

QFont SheetFont(double pixels, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    return font;
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Where a hole's centre is, with the bottom-left hole's column at x = 0 and
// the apex at y = 0.
QPointF HoleCentre(int hole)
{
    const int row = GetRow(hole);
    return {(GetColumn(hole) - 1 + (row - 1) * 0.5) * Spacing, (5 - row) * RowRise};
}

int Pegs(Mask board) { return std::popcount(static_cast<std::uint32_t>(board)); }

QString PegsText(Mask board)
{
    const int pegs = Pegs(board);
    return pegs == 1 ? QStringLiteral("1 peg") : QStringLiteral("%1 pegs").arg(pegs);
}

void DrawCross(QPainter& painter, QPointF at, double half)
{
    painter.drawLine(at + QPointF(-half, -half), at + QPointF(half, half));
    painter.drawLine(at + QPointF(-half, half), at + QPointF(half, -half));
}

// An arc from the hole left to the hole landed in, bowed to one side so that
// it does not cover the peg taken, with its head at the landing peg's edge.
void DrawJumpArrow(QPainter& painter, const Jump& jump)
{
    const QPointF from = HoleCentre(jump.From);
    const QPointF to = HoleCentre(jump.To);
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF side(unit.y(), -unit.x());
    const QPointF bend = (from + to) / 2 + side * (Spacing * 0.45);
    const QPointF start = from + (bend - from) / std::hypot((bend - from).x(), (bend - from).y()) * (PegRadius + 2);
    const QPointF toBend = bend - to;
    const QPointF headDirection = -toBend / std::hypot(toBend.x(), toBend.y());
    const QPointF tip = to - headDirection * (PegRadius + 2);

    QPainterPath path(start);
    path.quadTo(bend, tip);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(From, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);

    const QPointF across(headDirection.y(), -headDirection.x());
    const QPolygonF head{tip, tip - headDirection * 9 + across * 4.5, tip - headDirection * 9 - across * 4.5};
    painter.setPen(Qt::NoPen);
    painter.setBrush(From);
    painter.drawPolygon(head);
}

// One board with its top-left corner at the origin; `jump` is the jump that
// led to it, if any.
void DrawOneBoard(QPainter& painter, Mask board, const Jump* jump)
{
    constexpr double Pad = 19.0;
    const QPolygonF outline{HoleCentre(15) + QPointF(0, -Pad * 1.7), HoleCentre(5) + QPointF(Pad * 1.5, Pad * 0.85),
                            HoleCentre(1) + QPointF(-Pad * 1.5, Pad * 0.85)};
    painter.setPen(QPen(WoodEdge, 1.5));
    painter.setBrush(Wood);
    painter.drawPolygon(outline);

    for (int hole = 1; hole <= HoleCount; ++hole) {
        const QPointF at = HoleCentre(hole);
        if ((board & HoleBit(hole)) == 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(HoleColour);
            painter.drawEllipse(at, HoleRadius, HoleRadius);
            continue;
        }
        const bool landed = jump != nullptr && jump->To == hole;
        painter.setPen(QPen(landed ? Landed.darker(150) : PegEdge, 1.2));
        painter.setBrush(landed ? Landed : Peg);
        painter.drawEllipse(at, PegRadius, PegRadius);
    }
    if (jump == nullptr) return;

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(From, 2.0, Qt::DashLine));
    painter.drawEllipse(HoleCentre(jump->From), PegRadius + 1, PegRadius + 1);
    painter.setPen(QPen(Taken, 3.0, Qt::SolidLine, Qt::RoundCap));
    DrawCross(painter, HoleCentre(jump->Over), 7.0);
    DrawJumpArrow(painter, *jump);
}

class Sheet {
public:
    Sheet(std::string_view line, const Replay& replay) : line_(line), replay_(replay) {}

    QSizeF Size() const
    {
        const auto boards = static_cast<int>(replay_.Steps.size()) + 1;
        const int rows = (boards + Columns - 1) / Columns;
        return {2 * Margin + Columns * CellWidth, 2 * Margin + TitleHeight + rows * CellHeight + LegendHeight};
    }

    void Draw(QPainter& painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const double width = Size().width() - 2 * Margin;

        painter.setPen(Ink);
        painter.setFont(SheetFont(20, true));
        painter.drawText(QRectF(Margin, Margin, width, 28), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Pegmoor: a game of the 15-hole peg puzzle"));
        const QFont lineFont = SheetFont(12);
        painter.setFont(lineFont);
        painter.drawText(QRectF(Margin, Margin + 30, width, 22), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(lineFont).elidedText(Text(line_), Qt::ElideRight, width));

        for (std::size_t board = 0; board <= replay_.Steps.size(); ++board) {
            const QPointF cell(Margin + static_cast<double>(board % Columns) * CellWidth,
                               Margin + TitleHeight + static_cast<double>(board / Columns) * CellHeight);
            const ReplayStep* step = board == 0 ? nullptr : &replay_.Steps[board - 1];
            const Mask shown = step != nullptr ? step->After : replay_.Start;
            const QString caption = step != nullptr
                                        ? QStringLiteral("%1. %2").arg(board).arg(Text(step->Move))
                                        : QStringLiteral("Start: hole %1 empty").arg(EmptyHole(replay_.Start));

            painter.setPen(Ink);
            painter.setFont(SheetFont(14, true));
            painter.drawText(QRectF(cell, QSizeF(CellWidth - 12, 18)), Qt::AlignHCenter | Qt::AlignTop, caption);
            painter.setFont(SheetFont(11));
            painter.drawText(QRectF(cell + QPointF(0, 18), QSizeF(CellWidth - 12, 15)), Qt::AlignHCenter | Qt::AlignTop,
                             PegsText(shown));

            painter.save();
            painter.translate(cell + QPointF((CellWidth - 12 - 4 * Spacing) / 2, BoardTop));
            DrawOneBoard(painter, shown, step != nullptr ? &step->Made : nullptr);
            painter.restore();
        }
        DrawLegend(painter, QPointF(Margin, Size().height() - Margin - LegendHeight + 12));
    }

private:
    static int EmptyHole(Mask start)
    {
        return std::countr_zero(static_cast<std::uint32_t>(FullMask & ~start));
    }

    static void DrawLegend(QPainter& painter, QPointF at)
    {
        const QFont font = SheetFont(12);
        const auto label = [&](double x, const QString& text) {
            painter.setPen(Ink);
            painter.setFont(font);
            painter.drawText(QRectF(at + QPointF(x + 20, -10), QSizeF(170, 20)), Qt::AlignLeft | Qt::AlignVCenter, text);
        };
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(From, 2.0, Qt::DashLine));
        painter.drawEllipse(at + QPointF(6, 0), PegRadius - 3, PegRadius - 3);
        label(0, QStringLiteral("where the peg came from"));
        painter.setPen(QPen(Taken, 3.0, Qt::SolidLine, Qt::RoundCap));
        DrawCross(painter, at + QPointF(226, 0), 6.0);
        label(220, QStringLiteral("the peg taken"));
        painter.setPen(QPen(Landed.darker(150), 1.2));
        painter.setBrush(Landed);
        painter.drawEllipse(at + QPointF(406, 0), PegRadius - 3, PegRadius - 3);
        label(400, QStringLiteral("where it landed"));
    }

    std::string_view line_;
    const Replay& replay_;
};

// Painting text needs a GUI application, unless there is one already;
// without a display, Qt's offscreen platform serves. Qt takes the arguments
// it reads out of argc and argv, so each application has its own.
class OffscreenApplication {
public:
    OffscreenApplication()
    {
        if (QCoreApplication::instance() == nullptr) application_ = std::make_unique<QGuiApplication>(argc_, argv_.data());
    }

private:
    char name_[14] = "pegmoor-solve";
    char platform_[10] = "-platform";
    char offscreen_[10] = "offscreen";
    int argc_ = 3;
    std::array<char*, 4> argv_{name_, platform_, offscreen_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

QByteArray Render(const Sheet& sheet, std::string_view line, PictureFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString title = QStringLiteral("Pegmoor: ") + Text(line);
    const QSizeF size = sheet.Size();

    if (format == PictureFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size.toSize());
        svg.setViewBox(QRectF(QPointF(), size));
        svg.setTitle(title);
        svg.setDescription(QStringLiteral("Every board of the game, with each jump marked"));
        QPainter painter(&svg);
        sheet.Draw(painter);
    } else if (format == PictureFormat::Pdf) {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Pegmoor"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        QPainter painter(&pdf);
        // The whole sheet on the one page, centred across it.
        const double scale = std::min(pdf.width() / size.width(), pdf.height() / size.height());
        painter.translate((pdf.width() - size.width() * scale) / 2, 0);
        painter.scale(scale, scale);
        sheet.Draw(painter);
    } else {
        QImage image((size * PngScale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(static_cast<int>(std::lround(96 * PngScale / 0.0254)));
        image.setDotsPerMeterY(image.dotsPerMeterX());
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(PngScale, PngScale);
            sheet.Draw(painter);
        }
        image.save(&buffer, "PNG");
    }
    return bytes;
}

std::string WriteFile(const std::string& fileName, const QByteArray& bytes)
{
    const auto why = [&](int error) { return "cannot write the picture " + Quoted(fileName) + ": " + std::strerror(error); };
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (file == nullptr) return why(errno);
    const auto size = static_cast<std::size_t>(bytes.size());
    int error = 0;
    if (std::fwrite(bytes.constData(), 1, size, file) != size || std::fflush(file) != 0) error = errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0) return {};
    // Nothing half written stays behind in its place.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(fileName, ignored)) std::filesystem::remove(fileName, ignored);
    return why(error);
}

} // namespace

std::optional<PictureFormat> PictureFormatOf(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension(fileName.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (extension == "svg") return PictureFormat::Svg;
    if (extension == "pdf") return PictureFormat::Pdf;
    if (extension == "png") return PictureFormat::Png;
    return std::nullopt;
}

std::string DrawReplay(std::string_view line, const Replay& replay, PictureFormat format, const std::string& fileName)
{
    const OffscreenApplication application;
    const QByteArray bytes = Render(Sheet(line, replay), line, format);
    if (bytes.isEmpty()) return "could not draw the picture " + Quoted(fileName);
    return WriteFile(fileName, bytes);
}

} // namespace pegmoor
