#include "ui/MessageWindow.h"

#include "ui/HoverImage.h"
#include "ui/PictureButton.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"
#include "ui/TextWrap.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <utility>

int MessageMode = MessageQuestion;
QString MessageText;
bool ResultOk = false;
bool ResultYesToAll = false;
bool ResultCancel = false;

MessageWindow *SharedMessageWindow = nullptr;

namespace {

constexpr int ButtonWidth = Skin::MessageButtonWidth;
constexpr int ButtonHeight = Skin::MessageButtonHeight;
constexpr int ButtonTop = 148;
constexpr int MessageLeft = 56;
constexpr int MessageTop = 70;
constexpr int MessageHighest = Skin::TitleBarHeight + 4;
constexpr int MessagePixelSize = 12;
// From the message's left edge to a small margin before the window's right edge.
constexpr int MessageWidth = 363 - MessageLeft - 12;

// The message keeps the carriage returns of the program's texts as line breaks.
QString WithLineBreaks(QString text) {
    text.replace("\r\n", "\n");
    text.replace(u'\r', u'\n');
    return text;
}

// Wraps the text to the message's width in the label's font. A word too long for a line (a
// file name, a path) is first tried a size or two smaller, so that it stays whole; only
// what is too long even then is cut.
QString FittedText(QLabel &label, const QString &text) {
    QString wrapped;
    for (int size = MessagePixelSize; size >= MessagePixelSize - 2; --size) {
        label.setFont(Skin::UiFont(size));
        bool cut = false;
        wrapped = WrapText(text, label.font(), MessageWidth, &cut);
        if (!cut)
            return wrapped;
    }
    label.setFont(Skin::UiFont(MessagePixelSize));
    return WrapText(text, label.font(), MessageWidth);
}

} // namespace

MessageWindow::MessageWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ButtonStrip(Skin::MessageButtons()) {
    setObjectName("sure_Form");
    setWindowTitle("Stillreel");
    setFixedSize(363, 197);

    Background = new HoverImage(this);
    Background->setObjectName("Image1");
    Background->setGeometry(0, 0, 363, 197);
    Background->setPicture(Skin::MessageBackground());
    new WindowDragger(Background);

    Message = new QLabel(this);
    Message->setObjectName("Label1");
    Message->move(MessageLeft, MessageTop);
    Message->setFont(Skin::UiFont(MessagePixelSize));
    Message->setTextFormat(Qt::PlainText);
    Message->setAttribute(Qt::WA_TranslucentBackground);
    Message->setStyleSheet("color: #1f2933; background: transparent;");

    CloseButton = new PictureButton(this);
    CloseButton->setObjectName("BrioButton2");
    CloseButton->setPicture(Skin::CloseButton());
    CloseButton->setGeometry(306, 1, 45, 19);
    connect(CloseButton, &PictureButton::OnClick, this, [this] { close(); });
    // Escape does what the close button does; Tab stays among the answers.
    CloseButton->setFocusPolicy(Qt::NoFocus);

    auto makeButton = [this](const char *name) {
        auto *b = new HoverImage(this);
        b->setObjectName(name);
        b->resize(ButtonWidth, ButtonHeight);
        b->setFocusPolicy(Qt::TabFocus);
        Wire(b);
        return b;
    };
    OkButton = makeButton("OK_button");
    YesAllButton = makeButton("YESALL_button");
    NoButton = makeButton("NO_button");
    CancelButton = makeButton("cancel_button");

    SetRoundedRegion(this);
    ResultOk = false;
    ResultYesToAll = false;
    ResultCancel = false;
    MessageMode = MessageQuestion;
}

int MessageWindow::RowOf(const HoverImage *button) const {
    if (button == OkButton)
        return Skin::OkRow;
    if (button == CancelButton)
        return Skin::CancelRow;
    if (button == YesAllButton)
        return Skin::YesAllRow;
    return Skin::NoRow;
}

void MessageWindow::DrawCell(HoverImage *button, int cellX) {
    button->setPicture(ButtonStrip.copy(cellX, RowOf(button), ButtonWidth, ButtonHeight));
}

void MessageWindow::Wire(HoverImage *button) {
    connect(button, &HoverImage::OnMouseEnter, this, [this, button] { DrawCell(button, 75); });
    connect(button, &HoverImage::OnMouseLeave, this, [this, button] { DrawCell(button, 0); });
    connect(button, &HoverImage::OnMouseDown, this, [this, button](Qt::MouseButton b, QPoint) {
        if (b == Qt::RightButton)
            return;
        PressedButton = button;
        DrawCell(button, 150);
    });
    connect(button, &HoverImage::OnMouseUp, this, [this, button](Qt::MouseButton b, QPoint) {
        // The release answers wherever the pointer is, as long as the press began here.
        if (b == Qt::RightButton || PressedButton != button)
            return;
        PressedButton = nullptr;
        DrawCell(button, 75);
        ButtonReleased(button);
    });
}

void MessageWindow::ButtonReleased(HoverImage *button) {
    if (button == OkButton) {
        ResultOk = true;
    } else if (button == YesAllButton) {
        ResultOk = true;
        ResultYesToAll = true;
    } else if (button == NoButton) {
        ResultOk = false;
    } else if (button == CancelButton) {
        ResultOk = false;
        ResultCancel = true;
    }
    close();
}

void MessageWindow::PrepareForMessage(bool newMessage) {
    HoverImage *focused = newMessage ? nullptr : FocusedButton();
    ResultOk = false;
    ResultYesToAll = false;
    ResultCancel = false;
    PressedButton = nullptr;
    SpaceButton = nullptr;
    for (HoverImage *b : {OkButton, YesAllButton, NoButton, CancelButton}) {
        DrawCell(b, 0);
        b->hide();
    }
    auto place = [](HoverImage *b, int x) {
        b->move(x, ButtonTop);
        b->show();
    };
    switch (MessageMode) {
    case MessageQuestion:
        place(OkButton, 96);
        place(CancelButton, 192);
        break;
    case MessageNotice:
        place(OkButton, 142);
        break;
    case MessageOverwrite:
        place(OkButton, 32);
        place(YesAllButton, 107);
        place(NoButton, 182);
        place(CancelButton, 257);
        break;
    default:
        break;
    }
    // Every mode shows Ok, and Ok is the answer Enter gives until the user moves on.
    (focused && focused->isVisibleTo(this) ? focused : OkButton)->setFocus(Qt::OtherFocusReason);
    // Long notices (a reason with a path in it) wrap within the window; a text taller than
    // the room above the buttons grows upwards, towards the title bar.
    Message->setText(FittedText(*Message, WithLineBreaks(MessageText)));
    Message->adjustSize();
    Message->move(MessageLeft, std::max(MessageHighest,
                                        std::min(MessageTop, ButtonTop - 4 - Message->height())));
}

void MessageWindow::SetHint(const QString &hint) {
    Message->setToolTip(hint);
}

bool MessageWindow::event(QEvent *e) {
    // An activation that arrives after a quick answer has already closed the window must
    // not wipe that answer.
    if (e->type() == QEvent::WindowActivate && isVisible())
        PrepareForMessage(false);
    return QDialog::event(e);
}

void MessageWindow::showEvent(QShowEvent *e) {
    // Activation may come late or not at all (no window manager); the window must never
    // show the buttons and answer of its last use.
    PrepareForMessage(true);
    QDialog::showEvent(e);
}

HoverImage *MessageWindow::FocusedButton() const {
    QWidget *focused = focusWidget();
    for (HoverImage *b : {OkButton, YesAllButton, NoButton, CancelButton})
        if (b == focused)
            return b;
    return nullptr;
}

void MessageWindow::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        if (CancelButton->isVisibleTo(this))
            ButtonReleased(CancelButton);
        else
            close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!e->isAutoRepeat()) {
            HoverImage *focused = FocusedButton();
            ButtonReleased(focused ? focused : OkButton);
        }
        break;
    case Qt::Key_Space:
        if (!e->isAutoRepeat() && FocusedButton()) {
            SpaceButton = FocusedButton();
            DrawCell(SpaceButton, 150);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusPreviousChild();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextChild();
        break;
    default:
        QDialog::keyPressEvent(e);
        return;
    }
    e->accept();
}

void MessageWindow::keyReleaseEvent(QKeyEvent *e) {
    // Space answers on its release, as a click does, and only where it went down.
    if (e->key() != Qt::Key_Space || e->isAutoRepeat() || !SpaceButton) {
        QDialog::keyReleaseEvent(e);
        return;
    }
    HoverImage *pressed = std::exchange(SpaceButton, nullptr);
    e->accept();
    if (FocusedButton() != pressed) {
        DrawCell(pressed, 0);
        return;
    }
    ButtonReleased(pressed);
}
