#include "ReplayPicture.h"

#include "Quoted.h"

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
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace pegmoor {

namespace {

// The sheet, in units of a pixel at 96 DPI, as wide as an A4 page inside its
// margins: a title and the line, wrapped, then the boards in rows, each with
// its caption, and a legend. The text keeps its size on every board (the
// smallest, 11 pixels, is 8.25 points in print); a board is scaled to fit its
// cell, whose column count falls as the boards grow. A PDF shows the sheet at
// its true size, on as many pages as it takes.
constexpr double Spacing = 34.0; // between the centres of neighbouring holes
const double RowRise = Spacing * std::sqrt(3.0) / 2.0;
constexpr double PegRadius = 11.0;
constexpr double HoleRadius = 4.5;
constexpr double Pad = 19.0;  // the wood around the outer holes
constexpr double Margin = 28.0;
constexpr double SheetWidth = 703.0; // A4's 210 mm less 12 mm margins each side
constexpr double PageHeight = 1032.0; // A4's 297 mm less the same margins
constexpr double LineHeight = 17.0;   // of the wrapped line under the title
constexpr double LegendHeight = 40.0;
constexpr double CaptionHeight = 40.0; // the caption and the pegs left, above a board
constexpr double CellPad = 12.0;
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

// Where a hole's centre is on a board of `rows` rows, with the bottom-left
// hole's column at x = 0 and the apex at y = 0.
QPointF HoleCentre(int rows, int hole)
{
    const int row = shape::Row(rows, hole);
    return {(shape::Column(rows, hole) - 1 + (row - 1) * 0.5) * Spacing, (rows - row) * RowRise};
}

// A board's wood, from its leftmost to its rightmost point and from its top to its bottom.
double BoardWidth(int rows) { return (rows - 1) * Spacing + 3 * Pad; }
double BoardHeight(int rows) { return (rows - 1) * RowRise + 2.55 * Pad; }

int ColumnsFor(int rows) { return rows <= 6 ? 4 : rows <= 8 ? 3 : 2; }

int Pegs(Wide board) { return bits::Count(board); }

QString PegsText(Wide board)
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
void DrawJumpArrow(QPainter& painter, int rows, const Jump& jump)
{
    const QPointF from = HoleCentre(rows, jump.From);
    const QPointF to = HoleCentre(rows, jump.To);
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
void DrawOneBoard(QPainter& painter, int rows, Wide board, const Jump* jump)
{
    const int holes = shape::Holes(rows);
    const QPolygonF outline{HoleCentre(rows, holes) + QPointF(0, -Pad * 1.7),
                            HoleCentre(rows, rows) + QPointF(Pad * 1.5, Pad * 0.85),
                            HoleCentre(rows, 1) + QPointF(-Pad * 1.5, Pad * 0.85)};
    painter.setPen(QPen(WoodEdge, 1.5));
    painter.setBrush(Wood);
    painter.drawPolygon(outline);

    for (int hole = 1; hole <= holes; ++hole) {
        const QPointF at = HoleCentre(rows, hole);
        if ((board & (Wide{1} << hole)) == 0) {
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
    painter.drawEllipse(HoleCentre(rows, jump->From), PegRadius + 1, PegRadius + 1);
    painter.setPen(QPen(Taken, 3.0, Qt::SolidLine, Qt::RoundCap));
    DrawCross(painter, HoleCentre(rows, jump->Over), 7.0);
    DrawJumpArrow(painter, rows, *jump);
}

class Sheet {
public:
    Sheet(std::string_view line, const Replay& replay)
        : line_(line), replay_(replay), columns_(ColumnsFor(replay.Rows)),
          cellWidth_((SheetWidth - 2 * Margin) / columns_),
          boardScale_(std::min(1.0, (cellWidth_ - CellPad) / BoardWidth(replay.Rows))),
          cellHeight_(CaptionHeight + BoardHeight(replay.Rows) * boardScale_ + CellPad), lines_(Wrapped())
    {
    }

    int Boards() const { return static_cast<int>(replay_.Steps.size()) + 1; }
    QSizeF Size() const { return {SheetWidth, Margin + HeaderHeight() + GridRows(Boards()) * cellHeight_ + LegendHeight + Margin}; }

    // Pages of PageHeight: the boards on each, the header on the first and the legend on the last.
    std::vector<std::pair<int, int>> Pages() const
    {
        std::vector<std::pair<int, int>> pages;
        double room = PageHeight - Margin - HeaderHeight() - Margin;
        for (int first = 0; first < Boards();) {
            const int rows = std::max(1, static_cast<int>(room / cellHeight_));
            int last = std::min(Boards(), first + rows * columns_);
            // The legend goes where the last boards are, or on a page of its own.
            if (last == Boards() && GridRows(last - first) * cellHeight_ + LegendHeight > room && rows > 1)
                last = std::min(last, first + (rows - 1) * columns_);
            pages.emplace_back(first, last);
            first = last;
            room = PageHeight - 2 * Margin;
        }
        return pages;
    }

    // Draws boards first to last (not included), with the header above them on
    // the first page and the legend below them on the last.
    void Draw(QPainter& painter, int first, int last) const
    {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const double width = SheetWidth - 2 * Margin;
        double top = Margin;
        if (first == 0) {
            painter.setPen(Ink);
            painter.setFont(SheetFont(20, true));
            painter.drawText(QRectF(Margin, top, width, 28), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Pegmoor: a game of the %1-hole peg puzzle").arg(shape::Holes(replay_.Rows)));
            painter.setFont(SheetFont(12));
            for (std::size_t at = 0; at < lines_.size(); ++at)
                painter.drawText(QRectF(Margin, top + 30 + static_cast<double>(at) * LineHeight, width, LineHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, lines_[at]);
            top += HeaderHeight();
        }
        for (int board = first; board < last; ++board) {
            const int place = board - first;
            const QPointF cell(Margin + (place % columns_) * cellWidth_, top + (place / columns_) * cellHeight_);
            DrawCell(painter, cell, board);
        }
        if (last == Boards()) DrawLegend(painter, QPointF(Margin, top + GridRows(last - first) * cellHeight_ + 12 + LegendHeight / 2 - 8));
    }

private:
    int GridRows(int boards) const { return (boards + columns_ - 1) / columns_; }
    double HeaderHeight() const { return 30 + static_cast<double>(lines_.size()) * LineHeight + 17; }

    // The line in rows that fit the sheet, broken before a jump.
    std::vector<QString> Wrapped() const
    {
        const QFontMetricsF metrics(SheetFont(12));
        const double width = SheetWidth - 2 * Margin;
        std::vector<QString> rows{QString()};
        const QString text = Text(line_);
        for (qsizetype at = 0; at < text.size();) {
            qsizetype end = text.indexOf(QLatin1Char('*'), at + 1);
            if (end < 0) end = text.size();
            QString piece = text.mid(at, end - at);
            if (!rows.back().isEmpty() && metrics.horizontalAdvance(rows.back() + piece) > width) rows.emplace_back();
            // A piece longer than a row on its own (never a real jump) is cut where it must be.
            while (metrics.horizontalAdvance(piece) > width && piece.size() > 1) {
                qsizetype fits = piece.size() - 1;
                while (fits > 1 && metrics.horizontalAdvance(piece.left(fits)) > width) --fits;
                rows.back() += piece.left(fits);
                rows.emplace_back();
                piece = piece.mid(fits);
            }
            rows.back() += piece;
            at = end;
        }
        return rows;
    }

    void DrawCell(QPainter& painter, QPointF cell, int board) const
    {
        const ReplayStep* step = board == 0 ? nullptr : &replay_.Steps[static_cast<std::size_t>(board) - 1];
        const Wide shown = step != nullptr ? step->After : replay_.Start;
        const QString caption = step != nullptr ? QStringLiteral("%1. %2").arg(board).arg(Text(step->Move))
                                                : QStringLiteral("Start: hole %1 empty").arg(EmptyHole(replay_.Start));
        const double inner = cellWidth_ - CellPad;
        painter.setPen(Ink);
        painter.setFont(SheetFont(14, true));
        painter.drawText(QRectF(cell, QSizeF(inner, 18)), Qt::AlignHCenter | Qt::AlignTop, caption);
        painter.setFont(SheetFont(11));
        painter.drawText(QRectF(cell + QPointF(0, 18), QSizeF(inner, 15)), Qt::AlignHCenter | Qt::AlignTop, PegsText(shown));

        painter.save();
        // The board's apex hole sits the wood's top pad below the caption, the board centred across the cell.
        painter.translate(cell + QPointF((inner - (replay_.Rows - 1) * Spacing * boardScale_) / 2, CaptionHeight + 1.7 * Pad * boardScale_));
        painter.scale(boardScale_, boardScale_);
        DrawOneBoard(painter, replay_.Rows, shown, step != nullptr ? &step->Made : nullptr);
        painter.restore();
    }

    int EmptyHole(Wide start) const
    {
        const Wide full = ((Wide{1} << shape::Holes(replay_.Rows)) - 1) << 1;
        return bits::Lowest(full & ~start);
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
    int columns_;
    double cellWidth_;
    double boardScale_;
    double cellHeight_;
    std::vector<QString> lines_;
};

// Qt's chatter while it draws (a warning that XDG_RUNTIME_DIR is not set, in
// containers and CI, for one) is no business of a command-line tool, which
// says itself when a drawing fails. What Qt calls critical still shows.
class QuietToolkit {
public:
    QuietToolkit() : previous_(qInstallMessageHandler(&Pass)) {}
    ~QuietToolkit() { qInstallMessageHandler(previous_); }
    QuietToolkit(const QuietToolkit&) = delete;
    QuietToolkit& operator=(const QuietToolkit&) = delete;

private:
    static void Pass(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "pegmoor-solve: %s\n", message.toLocal8Bit().constData());
    }

    QtMessageHandler previous_;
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
        sheet.Draw(painter, 0, sheet.Boards());
    } else if (format == PictureFormat::Pdf) {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Pegmoor"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        QPainter painter(&pdf);
        // At its true size: a pixel of the sheet is a 96th of an inch.
        const double scale = pdf.logicalDpiX() / 96.0;
        painter.scale(scale, scale);
        bool first = true;
        for (const auto& [from, to] : sheet.Pages()) {
            if (!first) pdf.newPage();
            first = false;
            sheet.Draw(painter, from, to);
        }
    } else {
        QImage image((size * PngScale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(static_cast<int>(std::lround(96 * PngScale / 0.0254)));
        image.setDotsPerMeterY(image.dotsPerMeterX());
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(PngScale, PngScale);
            sheet.Draw(painter, 0, sheet.Boards());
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
    const QuietToolkit quiet;
    const OffscreenApplication application;
    const QByteArray bytes = Render(Sheet(line, replay), line, format);
    if (bytes.isEmpty()) return "could not draw the picture " + Quoted(fileName);
    return WriteFile(fileName, bytes);
}

} // namespace pegmoor
