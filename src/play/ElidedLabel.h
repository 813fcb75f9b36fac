#pragma once

#include <QLabel>

namespace pegmoor::play {

// A one-line label that never cuts its text mid-word: where the text is
// wider than the label, it ends in "…" and the whole text is its tooltip.
// Screen readers get the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    bool Elided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateTip();
};

} // namespace pegmoor::play
