#include "BoardAccessible.h"

#include "BoardView.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace pegmoor::play {

namespace {

class HoleAccessible : public QAccessibleInterface {
public:
    HoleAccessible(BoardView* board, int hole) : board_(board), hole_(hole) {}

    bool isValid() const override { return !board_.isNull() && hole_ <= board_->Holes(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(board_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name) return {};
        return board_->HoleName(hole_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect local = board_->HoleRect(hole_).toAlignedRect();
        return QRect(board_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        if (isValid()) {
            state.focused = board_->hasFocus() && board_->FocusHole() == hole_;
            state.checkable = true;
            state.checked = board_->Picked() == hole_;
        }
        return state;
    }

private:
    QPointer<BoardView> board_;
    int hole_;
};

class BoardAccessibleInterface : public QAccessibleWidget {
public:
    explicit BoardAccessibleInterface(BoardView* board) : QAccessibleWidget(board, QAccessible::Canvas) {}
    ~BoardAccessibleInterface() override
    {
        for (const QAccessible::Id id : holes_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return Board()->Holes(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        while (static_cast<int>(holes_.size()) <= index)
            holes_.push_back(QAccessible::registerAccessibleInterface(
                new HoleAccessible(Board(), static_cast<int>(holes_.size()) + 1)));
        return QAccessible::accessibleInterface(holes_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < holes_.size(); ++i)
            if (QAccessible::accessibleInterface(holes_[i]) == child) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int hole = Board()->HoleAt(Board()->mapFromGlobal(QPoint(x, y)));
        return hole == 0 ? nullptr : child(hole - 1);
    }
    QAccessibleInterface* focusChild() const override
    {
        return Board()->hasFocus() ? child(Board()->FocusHole() - 1) : nullptr;
    }

private:
    BoardView* Board() const { return static_cast<BoardView*>(widget()); }
    mutable std::vector<QAccessible::Id> holes_;
};

QAccessibleInterface* BoardFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("pegmoor::play::BoardView") && object != nullptr && object->isWidgetType())
        return new BoardAccessibleInterface(static_cast<BoardView*>(object));
    return nullptr;
}

} // namespace

void InstallBoardAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(BoardFactory);
        return true;
    }();
    (void)installed;
}

} // namespace pegmoor::play
