#include "FinalList.h"

#include "ResultLine.h"

namespace pegmoor {

namespace {

class ResultItem : public QListWidgetItem {
public:
    explicit ResultItem(const QString& line) : QListWidgetItem(line), line_(line.toStdString()) {}

    bool operator<(const QListWidgetItem& other) const override
    {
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
    addItem(new ResultItem(line));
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
