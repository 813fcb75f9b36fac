#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace pegmoor {

// How to use the main window, in five short texts. Closing it destroys it;
// the next showing builds it afresh.
class frmInstructions : public QWidget {
    Q_OBJECT

public:
    explicit frmInstructions(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* cmdClose;
    QLabel* Label5;
    QLabel* Label4;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label1;
};

} // namespace pegmoor
