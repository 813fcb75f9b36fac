/*
 * Builds a small fixed-size help window from word-wrapped labels and a Close button. Positions are
 * set in twips first, and the font is then fitted to the controls, because the fitting measures
 * each text against the size its control already has. The button and Escape both end in close(),
 * which also destroys the window.
 */
#include "frmInstructions.h"

#include "FormLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace pegmoor {

namespace {

// The five texts share a left edge and width and differ in top and height. Tops 600 twips apart
// with heights of 495 leave 105 between neighbours, or 7 pixels at 96 DPI.
QLabel* MakeText(QWidget* parent, const char* name, const char* text, int top, int height)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTwipsGeometry(label, 120, top, 6975, height);
    return label;
}

} // namespace

frmInstructions::frmInstructions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInstructions"));
    // Closing deletes the object, so it must be created with new, and a pointer kept elsewhere has
    // to notice the deletion.
    setAttribute(Qt::WA_DeleteOnClose);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Outside a dialog, a push button answers Return only with this set.
    cmdClose->setAutoDefault(true);
    SetTwipsGeometry(cmdClose, 3045, 2880, 1215, 375);

    Label5 = MakeText(this, "Label5",
                      "->Different moves are separated by *'s.  3W1 means you need to move the peg in the 3rd "
                      "slot west to the first slot, which would remove the peg in slot 2.",
                      1920, 495);
    Label4 = MakeText(this, "Label4",
                      "->Double click the listbox entries you like to copy them onto your clipboard.", 2520, 255);
    Label3 = MakeText(this, "Label3",
                      "->In the listbox at the bottom, the solutions are numbered in the order of the remaining "
                      "number of pegs.  You're probably interested in the listbox entries with a [1] in front of "
                      "them.",
                      1320, 495);
    Label2 = MakeText(this, "Label2",
                      "->Hit the \"Start\" button and wait until there are no more \"Boards that still have moves "
                      "left\".  During this time, the computer will calculate all the possible combinations of "
                      "moves to win the game.",
                      720, 495);
    Label1 = MakeText(this, "Label1",
                      "->Select which peg you would like to leave empty (there are 15 holes -- in order to play "
                      "the game, one hole must be missing a peg).",
                      120, 495);

    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    setWindowTitle(QStringLiteral("Instructions"));
    // The parent would otherwise make this a child widget; the window flags set here make it a
    // top-level window.
    MakeFixedWindow(this, 7305, 3315);
    FitFont(this);
    cmdClose->setFocus();
}

void frmInstructions::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, as it closes a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Other keys, Escape with a modifier among them, get the default handling.
    QWidget::keyPressEvent(event);
}

} // namespace pegmoor
