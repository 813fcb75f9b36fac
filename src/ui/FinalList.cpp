/*
 * Shows result lines in a list that keeps itself sorted through LineLess, so lines may be added in
 * any order; it also fits its font to the longest line and passes double-clicks on as a signal.
 */
#include "FinalList.h"

#include "FormLayout.h"
#include "ResultLine.h"

#include <QStyle>

namespace pegmoor {

namespace {

constexpr const char* LongestLine =
    "[1]*14SE9*3NE12*1E3*4W2*9NW14*10E12*2NE11*14SE9*5NW12*15SW10*6NE13*12W10*10NE15";
constexpr int ItemMargins = 8; // room the view leaves around an item's text

class ResultItem : public QListWidgetItem {
public:
    explicit ResultItem(const QString& line) : QListWidgetItem(line), line_(line.toStdString()) {}

    bool operator<(const QListWidgetItem& other) const override
    {
        // Comparing the stored strings saves a conversion from QString each time; an item of
        // another class is compared by its text.
        if (const auto* result = dynamic_cast<const ResultItem*>(&other)) return LineLess(line_, result->line_);
        return LineLess(line_, other.text().toStdString());
    }

private:
    std::string line_; // kept for the comparisons of sorted insertion
};

} // namespace

FinalList::FinalList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
}

void FinalList::AddLine(const QString& line)
{
    // The list owns the item and, with sorting on, inserts it at its sorted place.
    addItem(new ResultItem(line));
}

void FinalList::FitFontToLongestLine(const QFont& labels)
{
    // Leaves room for the vertical scroll bar even before there is one.
    const int room = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - ItemMargins;
    FitFontToText(this, labels, QString::fromLatin1(LongestLine), room);
}

std::optional<QString> FinalList::SelectedLine() const
{
    const auto selected = selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return selected.front()->text();
}

void FinalList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}

} // namespace pegmoor
