#pragma once

#include <QListWidget>

#include <optional>

namespace pegmoor {

// The list of result lines: kept in list order (fewest pegs first, then the
// move text), one line selectable at a time.
class FinalList : public QListWidget {
    Q_OBJECT

public:
    explicit FinalList(QWidget* parent = nullptr);

    void AddLine(const QString& line);
    // Takes the point size of `labels`, at full width where the longest line
    // of any start fits without a horizontal scroll bar, else narrower or smaller.
    void FitFontToLongestLine(const QFont& labels);
    std::optional<QString> SelectedLine() const;

signals:
    // A double-click anywhere on the list, on a line or not.
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace pegmoor
