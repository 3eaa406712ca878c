#include "toolkit/Toolkit.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <QHash>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace vizo {

// ---- Message boxes -------------------------------------------------------------------------

namespace {
    BoxCapture *g_capture = nullptr;
    int g_boxesOpen = 0;
}

BoxCapture::BoxCapture()
    : m_outer(g_capture)
{
    g_capture = this;
}

BoxCapture::~BoxCapture() { g_capture = m_outer; }

QStringList BoxCapture::texts() const
{
    QStringList out;
    for (const BoxRecord &b : boxes)
        out << b.text;
    return out;
}

void showBox(const QString &caption, const QString &text, QMessageBox::Icon icon)
{
    if (g_capture) {
        g_capture->boxes.push_back({ caption, text, icon, {} });
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    ++g_boxesOpen;
    box.exec();
    --g_boxesOpen;
}

bool askBox(const QString &caption, const QString &text, const QString &question,
    QMessageBox::Icon icon, DefaultAnswer byDefault)
{
    const bool yesIsDefault = byDefault == DefaultAnswer::Yes;
    if (g_capture) {
        g_capture->boxes.push_back({ caption, text, icon, question, yesIsDefault });
        return g_capture->answerYes;
    }
    QMessageBox box(
        icon, caption, text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setInformativeText(question);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    ++g_boxesOpen;
    const int answer = box.exec();
    --g_boxesOpen;
    return answer == QMessageBox::Yes;
}

void plainBox(const QString &text) { showBox(kTitle, text); }
void errorBox(const QString &text) { showBox(kErrorCaption, text); }
void showRefusal(const Refusal &refusal)
{
    const QString text = QString::fromUtf8(refusal.message);
    if (refusal.box == BoxKind::Plain)
        plainBox(text);
    else
        errorBox(text);
}

void infoBox(const QString &text) { showBox(kInfoCaption, text); }

bool boxOpen() { return g_boxesOpen > 0; }

// ---- The general error report --------------------------------------------------------------

QString errorReportText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void reportError(const std::exception &e)
{
    showBox(kTitle, errorReportText(QString::fromUtf8(e.what())), QMessageBox::Critical);
}

void reportCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception &e) {
            reportError(e);
        } catch (...) {
            reportError(std::runtime_error("Unknown error"));
        }
    } catch (...) {
        // The box itself failed (no memory left for it): there is nothing more to tell the user
        // with, and the program goes on.
    }
}

namespace {
    Application::EscapeHandler g_escapeHandler = nullptr;

    QString currentExceptionText()
    {
        try {
            throw;
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("Unknown error");
        }
    }
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(kTitle);
}

void Application::setEscapeHandler(EscapeHandler handler) { g_escapeHandler = handler; }

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (g_escapeHandler)
            g_escapeHandler(currentExceptionText());
        else
            reportCurrentException();
    }
    return true;
}

// ---- Field checks --------------------------------------------------------------------------

namespace {
    bool g_checkRunning = false;
    bool g_refocusing = false;
}

class FieldCheck : public QObject {
public:
    FieldCheck(QLineEdit *field, std::function<bool()> check, CheckTrigger triggers)
        : QObject(field)
        , m_field(field)
        , m_check(std::move(check))
        , m_triggers(triggers)
    {
        field->installEventFilter(this);
        registry().insert(field, this);
    }

    ~FieldCheck() override { registry().remove(m_field); }

    static QHash<const QLineEdit *, FieldCheck *> &registry()
    {
        static QHash<const QLineEdit *, FieldCheck *> checks;
        return checks;
    }

    QLineEdit *field() const { return m_field; }
    bool checksOnLeave() const { return m_triggers & OnLeave; }

    // Runs the check as a leave that is about to happen; true lets the focus go.
    bool leaveNow()
    {
        if (!run())
            return false;
        // The focus-out that follows belongs to this leave; a leave that does not happen after
        // all (the press or key went elsewhere) must not skip the next check.
        m_leaveChecked = true;
        QTimer::singleShot(0, this, [this] { m_leaveChecked = false; });
        return true;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_leaveChecked = false;
            break;
        case QEvent::FocusOut:
            onFocusOut(static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::KeyPress:
            return onKey(static_cast<QKeyEvent *>(event));
        default:
            break;
        }
        return false;
    }

private:
    // False when the check refused. A check never runs inside another one (its box is open).
    bool run()
    {
        if (g_checkRunning)
            return true;
        g_checkRunning = true;
        struct Done {
            ~Done() { g_checkRunning = false; }
        } done;
        // A check that fails with an error has not accepted the value: once the error is
        // reported, the field keeps the focus as after a refusal.
        bool accepted = false;
        return runGuarded([this, &accepted] { accepted = m_check(); }) && accepted;
    }

    void onFocusOut(Qt::FocusReason reason)
    {
        // A hidden field is not left by the user: its window closed or is being destroyed, and
        // the focus goes with it.
        if (!checksOnLeave() || reason == Qt::ActiveWindowFocusReason
            || reason == Qt::PopupFocusReason || g_refocusing || g_checkRunning
            || !m_field->isVisible()) {
            return;
        }
        if (m_leaveChecked) {
            m_leaveChecked = false;
            return;
        }
        if (!run())
            refocus();
    }

    bool onKey(QKeyEvent *key)
    {
        const int k = key->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (m_triggers & OnEnter)
                run();
            return true;
        }
        if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && checksOnLeave())
            return !leaveNow();
        return false;
    }

    void refocus()
    {
        QPointer<QLineEdit> field = m_field;
        g_refocusing = true;
        struct Done {
            ~Done() { g_refocusing = false; }
        } done;
        if (field && field->isVisible())
            field->setFocus(Qt::OtherFocusReason);
    }

    QLineEdit *m_field;
    std::function<bool()> m_check;
    CheckTrigger m_triggers;
    bool m_leaveChecked = false;
};

namespace {

    // Sees every event before its receiver: the press hooks and, for a press that would move
    // the focus away from a watched field, that field's check first.
    class InputWatch : public QObject {
    public:
        static InputWatch &instance()
        {
            static InputWatch *watch = [] {
                auto *w = new InputWatch;
                qApp->installEventFilter(w);
                return w;
            }();
            return *watch;
        }

        std::vector<std::function<void(QWidget *)>> hooks;
        std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> swallowed;

    protected:
        // A press reaches the window (QWindow) before Qt hands the focus to the widget under the
        // cursor and delivers the press to it; that is the one moment to see it first.
        bool eventFilter(QObject *receiver, QEvent *event) override
        {
            if (event->type() != QEvent::MouseButtonPress
                && event->type() != QEvent::MouseButtonDblClick)
                return false;
            auto *window = qobject_cast<QWindow *>(receiver);
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!window || mouse->button() != Qt::LeftButton)
                return false;
            QWidget *target = widgetAt(window, mouse->globalPosition().toPoint());
            if (!target)
                return false;
            for (auto &hook : hooks)
                hook(target);
            if (leaveFocusedField(target, mouse->globalPosition().toPoint()))
                return false;
            // The press is swallowed: no release and no click will reach its target.
            for (auto &[button, done] : swallowed) {
                if (button == target)
                    QTimer::singleShot(0, button, done);
            }
            return true;
        }

    private:
        static QWidget *widgetAt(QWindow *window, QPoint globalPos)
        {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->windowHandle() != window)
                    continue;
                QWidget *child = top->childAt(top->mapFromGlobal(globalPos));
                return child ? child : top;
            }
            return nullptr;
        }

        // The widget that will take the focus from this press, as Qt chooses it: the first
        // enabled widget with click focus from the target up to its window, unless a widget on
        // the way already has the focus.
        static QWidget *focusTaker(QWidget *target, QPoint globalPos)
        {
            for (QWidget *w = target; w; w = w->parentWidget()) {
                QWidget *proxy = w;
                while (proxy->focusProxy())
                    proxy = proxy->focusProxy();
                if (w->isEnabled() && w->rect().contains(w->mapFromGlobal(globalPos))
                    && (proxy->focusPolicy() & Qt::ClickFocus))
                    return proxy;
                if (w->isWindow() || proxy->hasFocus())
                    return nullptr;
            }
            return nullptr;
        }

        // False when the focused field refused to be left; the press is then swallowed.
        static bool leaveFocusedField(QWidget *target, QPoint globalPos)
        {
            if (boxOpen() || g_checkRunning)
                return true;
            auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (!focused)
                return true;
            FieldCheck *fc = FieldCheck::registry().value(focused);
            if (!fc || !fc->checksOnLeave())
                return true;
            QWidget *taker = focusTaker(target, globalPos);
            if (!taker || taker == focused)
                return true;
            return fc->leaveNow();
        }
    };

} // namespace

FieldCheck *watchField(QLineEdit *field, std::function<bool()> check, CheckTrigger triggers)
{
    InputWatch::instance();
    return new FieldCheck(field, std::move(check), triggers);
}

void focusWithoutCheck(QWidget *widget)
{
    const bool outer = g_refocusing;
    g_refocusing = true;
    struct Done {
        bool outer;
        ~Done() { g_refocusing = outer; }
    } done { outer };
    widget->setFocus(Qt::OtherFocusReason);
}

void addPressHook(std::function<void(QWidget *target)> hook)
{
    InputWatch::instance().hooks.push_back(guarded(std::move(hook)));
}

namespace {

    // A key acts on its release only in the window that saw it pressed: a box, a dialog or a
    // context menu over the window closes on the press, and the release that follows reaches the
    // window below, which must not close as well.
    class KeyPreview : public QObject {
    public:
        KeyPreview(QWidget *window, QList<int> keys, std::function<void(int)> onRelease)
            : QObject(window)
            , m_window(window)
            , m_keys(std::move(keys))
            , m_onRelease(std::move(onRelease))
        {
            qApp->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *receiver, QEvent *event) override
        {
            const auto type = event->type();
            if (type != QEvent::KeyPress && type != QEvent::KeyRelease
                && type != QEvent::ShortcutOverride)
                return false;
            auto *key = static_cast<QKeyEvent *>(event);
            if (!m_keys.contains(key->key()))
                return false;
            auto *w = qobject_cast<QWidget *>(receiver);
            if (!w)
                return false;
            if (w->window() != m_window) {
                // Pressed or released elsewhere: a release here later has no press of its own.
                if (type != QEvent::ShortcutOverride && !key->isAutoRepeat())
                    m_pressed.removeAll(key->key());
                return false;
            }
            if (type == QEvent::ShortcutOverride) {
                // Claim the key so no shortcut takes it; the press then comes here.
                event->accept();
                return true;
            }
            if (key->isAutoRepeat())
                return true;
            if (type == QEvent::KeyPress) {
                if (!m_pressed.contains(key->key()))
                    m_pressed.append(key->key());
            } else if (m_pressed.removeAll(key->key()) > 0) {
                m_onRelease(key->key());
            }
            return true;
        }

    private:
        QWidget *m_window;
        QList<int> m_keys;
        // The keys pressed in this window and not yet released.
        QList<int> m_pressed;
        std::function<void(int)> m_onRelease;
    };

} // namespace

namespace {

    class PressEnd : public QObject {
    public:
        PressEnd(QWidget *button, std::function<void()> done)
            : QObject(button)
            , m_done(std::move(done))
        {
            button->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                QTimer::singleShot(0, this, [this] { m_done(); });
            return false;
        }

    private:
        std::function<void()> m_done;
    };

} // namespace

void afterPressEnds(QWidget *button, std::function<void()> done)
{
    std::function<void()> safe = guarded(std::move(done));
    InputWatch::instance().swallowed.emplace_back(button, safe);
    new PressEnd(button, std::move(safe));
}

void installKeyPreview(QWidget *window, QList<int> keys, std::function<void(int key)> onRelease)
{
    new KeyPreview(window, std::move(keys), guarded(std::move(onRelease)));
}

// ---- Fonts and frames ----------------------------------------------------------------------

namespace {

    QFont makeUiFont(FontFace face, int pixelSize, bool bold, bool italic)
    {
        QFont font;
        switch (face) {
        case FontFace::SansSerif:
        case FontFace::Arial:
            font = QFont(QStringLiteral("Liberation Sans"));
            font.setStyleHint(QFont::SansSerif);
            break;
        case FontFace::CourierNew:
            font = QFont(QStringLiteral("Liberation Mono"));
            font.setStyleHint(QFont::Monospace);
            break;
        }
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    }

} // namespace

QFont uiFont(FontFace face, int pixelSize, bool bold, bool italic)
{
    // The windows ask for a dozen fonts some five hundred times: one of each, whose copies share
    // it, holds one family list for them all instead of one per control. Never freed, so that
    // no font of it is destroyed after the application's font caches at the end of the run.
    static auto *made = new QHash<quint64, QFont>;
    const quint64 key = (quint64(quint32(pixelSize)) << 8) | (quint64(face) << 2)
        | (quint64(bold) << 1) | quint64(italic);
    auto found = made->constFind(key);
    if (found == made->constEnd())
        found = made->insert(key, makeUiFont(face, pixelSize, bold, italic));
    return *found;
}

namespace {

    class EnterClicks : public QObject {
    public:
        explicit EnterClicks(QAbstractButton *button)
            : QObject(button)
            , m_button(button)
        {
            button->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return false;
            if (!key->isAutoRepeat() && m_button->isEnabled())
                m_button->click();
            return true;
        }

    private:
        QAbstractButton *m_button;
    };

} // namespace

void clickOnEnter(QAbstractButton *button) { new EnterClicks(button); }

QPushButton *pushButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    clickOnEnter(b);
    return b;
}

PanelFrame::PanelFrame(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
}

void PanelFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Work in device pixels: the panel's edges, mapped and rounded inwards, and lines one
    // device pixel wide filled as rectangles, so every side covers whole pixels.
    p.resetTransform();
    const QTransform toDevice = p.deviceTransform();
    const QRectF area = toDevice.mapRect(QRectF(rect()));
    p.setWorldTransform(toDevice.inverted());
    const int left = int(std::ceil(area.left() - 1e-6));
    const int top = int(std::ceil(area.top() - 1e-6));
    const int right = int(std::floor(area.right() + 1e-6)) - 1;
    const int bottom = int(std::floor(area.bottom() + 1e-6)) - 1;
    if (right <= left || bottom <= top)
        return;
    // The colour of the style's own panel outline.
    const QColor outline = palette().color(QPalette::Window).darker(140).lighter(108);
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    p.fillRect(QRect(left, top, width, 1), outline);
    p.fillRect(QRect(left, bottom, width, 1), outline);
    p.fillRect(QRect(left, top, 1, height), outline);
    p.fillRect(QRect(right, top, 1, height), outline);
}

ColumnHeader::ColumnHeader(const QString &text, QList<int> columnOffsets, QWidget *parent)
    : QLabel(text, parent)
    , m_offsets(std::move(columnOffsets))
{
    setTextFormat(Qt::PlainText);
}

QStringList ColumnHeader::names() const
{
    return text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QRect ColumnHeader::nameRect(int i) const
{
    const QStringList all = names();
    if (i < 0 || i >= all.size())
        return {};
    const QFontMetrics metrics(font());
    const int x = i < m_offsets.size() ? m_offsets.at(i) : 0;
    const int y = (height() - metrics.height()) / 2;
    return QRect(x, y, metrics.horizontalAdvance(all.at(i)), metrics.height());
}

void ColumnHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QStringList all = names();
    const QFontMetrics metrics(font());
    for (int i = 0; i < all.size(); ++i)
        p.drawText(nameRect(i).topLeft() + QPoint(0, metrics.ascent()), all.at(i));
}

namespace {

    // Enter that no control took (a focused push button clicks itself, a field runs its check)
    // must not fall through to the dialog, which would press its first button.
    class NoDefaultButton : public QObject {
    public:
        explicit NoDefaultButton(QDialog *dialog)
            : QObject(dialog)
        {
            dialog->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent *>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }
    };

} // namespace

void setFixedFrame(QWidget *window, int width, int height, bool closeBox)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        new NoDefaultButton(dialog);
    Qt::WindowFlags flags = (window->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint;
    if (closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    window->setFixedSize(width, height);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(width / 2, height / 2));
    }
}

// ---- Copying a table -----------------------------------------------------------------------

QAction *addCopyTable(QWidget *window, std::function<QString()> table)
{
    auto *copy = new QAction(QStringLiteral("Copy table"), window);
    copy->setObjectName(QStringLiteral("CopyTable"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(copy, &QAction::triggered, window,
        guarded([table = std::move(table)] { QGuiApplication::clipboard()->setText(table()); }));
    window->addAction(copy);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
    return copy;
}

QLabel *plainLabel(
    QWidget *parent, const QString &name, int x, int y, int width, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, width, 20);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace vizo
