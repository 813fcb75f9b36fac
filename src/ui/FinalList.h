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
    // Takes the largest font, up to the default, that shows the longest line
    // of any start without a horizontal scroll bar.
    void FitFontToLongestLine();
    std::optional<QString> SelectedLine() const;

signals:
    // A double-click anywhere on the list, on a line or not.
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace pegmoor
