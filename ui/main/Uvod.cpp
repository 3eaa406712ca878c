#include "main/Uvod.h"

#include "commands/ReportCommands.h"
#include "core/Engine.h"
#include "core/Global.h"
#include "core/NumberText.h"
#include "core/Quantities.h"
#include "core/Spectrum.h"
#include "main/UvodTables.h"
#include "results/Vysljedn.h"
#include "spectrum/SpektrumF.h"
#include "spectrum/SpektrumpF.h"
#include "toolkit/FieldText.h"
#include "toolkit/Toolkit.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <algorithm>
#include <map>

using namespace uvod;

namespace {

QFont labelFont(LabelRole role)
{
    using vizo::FontFace;
    switch (role) {
    case LabelRole::Symbol:
        return vizo::uiFont(FontFace::SansSerif, 15);
    case LabelRole::Subscript:
        return vizo::uiFont(FontFace::Arial, 11);
    case LabelRole::Subtitle:
        return vizo::uiFont(FontFace::SansSerif, 11, false, true);
    case LabelRole::Name:
    case LabelRole::Hint:
        return vizo::uiFont(FontFace::SansSerif, 11);
    case LabelRole::Unit:
        break;
    }
    return vizo::uiFont(FontFace::SansSerif, 12);
}

// The label that names each field, Edit1 .. Edit6.
constexpr int kFieldLabels[kEditCount] = { 17, 19, 5, 7, 8, 9 };

} // namespace

TForm1::TForm1(CaseData &c, Forms &f, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_case(c)
    , m_forms(f)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("VIZO - Service life calculations        Version 2.1"));
    vizo::setFixedFrame(this, 580, 506, true);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    buildLayout();

    setAcceptDrops(true);

    // FormCreate.
    writeFields(3, 1, true);
    Label(6)->clear();
    Label(22)->clear();
    Button(6)->hide();
    Button(1)->show();
    setSaveAndPrintEnabled(false);

    connectControls();
    watchFields();
    // A modal window or a box closing uncovers this window, which then re-reads the case.
    qApp->installEventFilter(this);
}

void TForm1::buildLayout()
{
    const QFont titleFont = vizo::uiFont(vizo::FontFace::SansSerif, 13, true, true);
    for (int n = 1; n <= kPanelCount; ++n) {
        const PanelLayout &p = kPanels[n - 1];
        auto *panel = new vizo::PanelFrame(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(n));
        panel->setGeometry(p.x, p.y, p.w, p.h);
        auto *title = new QLabel(qs(p.title), panel);
        title->setObjectName(QStringLiteral("Panel%1Title").arg(n));
        title->setFont(titleFont);
        title->setGeometry(8, 5, p.w - 16, 18);
        m_panels[n - 1] = panel;
    }
    auto parentOf = [this](int panel) -> QWidget * {
        return panel == 0 ? static_cast<QWidget *>(this) : Panel(panel);
    };

    for (int n = 1; n <= kLabelCount; ++n) {
        const LabelLayout &s = kLabels[n - 1];
        auto *label = new QLabel(qs(s.text), parentOf(s.panel));
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->setFont(labelFont(s.role));
        label->setGeometry(s.x, s.y, s.w, s.role == LabelRole::Subscript ? 14 : 20);
        m_labels[n - 1] = label;
    }

    const QFont controlFont = vizo::uiFont(vizo::FontFace::SansSerif, 13);
    std::map<int, QButtonGroup *> groups; // one exclusive group per panel
    for (int n = 1; n <= kRadioCount; ++n) {
        const RadioLayout &s = kRadios[n - 1];
        auto *radio = new QRadioButton(qs(s.caption), parentOf(s.panel));
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(n));
        radio->setFont(controlFont);
        radio->setGeometry(s.x, s.y, s.w, 20);
        QButtonGroup *&group = groups[s.panel];
        if (!group)
            group = new QButtonGroup(this);
        group->addButton(radio);
        radio->setChecked(s.designSelected);
        m_radios[n - 1] = radio;
    }

    for (const ButtonLayout &s : kButtons) {
        auto *button = new QPushButton(qs(s.caption), parentOf(s.panel));
        button->setObjectName(QStringLiteral("Button%1").arg(s.number));
        button->setFont(controlFont);
        button->setAutoDefault(false);
        button->setGeometry(s.x, s.y, s.w, s.h);
        m_buttons[s.number - 1] = button;
    }

    const QFont editFont = vizo::uiFont(vizo::FontFace::SansSerif, 11, true);
    for (int n = 1; n <= kEditCount; ++n) {
        const EditLayout &s = kEdits[n - 1];
        auto *edit = new QLineEdit(parentOf(s.panel));
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setFont(editFont);
        edit->setGeometry(s.x, s.y, kEditWidth, kEditHeight);
        m_edits[n - 1] = edit;
    }
    // Tab follows the screen: the groups of the top row left to right and the file commands
    // beside them, then the groups below in the order they start, Calculation, and End last.
    QList<QWidget *> order;
    auto radios = [&](int from, int to) {
        for (int n = from; n <= to; ++n)
            order << RadioButton(n);
    };
    radios(1, 4); // Type of damage
    radios(10, 12); // Spectrum in
    radios(5, 7); // Load in
    order << Button(4) << Button(5) << Button(8);
    for (int n = 1; n <= 5; ++n) // Wöhler's diagram
        order << Edit(n);
    order << Button(1) << Button(6); // Spectrum input
    radios(13, 14);
    order << Edit(6); // Ultimate load
    radios(8, 9);
    order << Button(2) << Button(3);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    for (QPushButton *button : m_buttons)
        if (button)
            vizo::clickOnEnter(button);
    for (int n = 1; n <= kEditCount; ++n)
        Label(kFieldLabels[n - 1])->setBuddy(Edit(n));
    nameFields();
    Edit(1)->setFocus();
}

void TForm1::nameFields()
{
    for (int n = 1; n <= kEditCount; ++n)
        Edit(n)->setAccessibleName(Label(kFieldLabels[n - 1])->text());
}

void TForm1::connectControls()
{
    for (int n = 1; n <= kRadioCount; ++n) {
        // A reaction runs when its button becomes selected, by a click or from code alike.
        connect(RadioButton(n), &QAbstractButton::toggled, this, vizo::guarded([this, n](bool on) {
            if (on)
                RadioButtonClick(n);
        }));
    }
    const std::pair<int, void (TForm1::*)()> commands[] = {
        { 1, &TForm1::Button1Click },
        { 2, &TForm1::Button2Click },
        { 3, &TForm1::Button3Click },
        { 4, &TForm1::Button4Click },
        { 5, &TForm1::Button5Click },
        { 6, &TForm1::Button6Click },
        { 8, &TForm1::Button8Click },
    };
    for (const auto &[n, handler] : commands)
        connect(Button(n), &QPushButton::clicked, this,
            vizo::guarded([this, h = handler] { (this->*h)(); }));
}

void TForm1::setSaveAndPrintEnabled(bool enabled)
{
    Button(5)->setEnabled(enabled);
    Button(8)->setEnabled(enabled);
}

void TForm1::writeFields(int exponentWidth, int exponentDecimals, bool rewriteEdit5)
{
    auto show
        = [](QLineEdit *edit, const std::string &s) { edit->setText(QString::fromStdString(s)); };
    show(Edit(1), FormatFixed(m_case.EnduranceLimit, 5, 1));
    show(Edit(2), FormatExponent(m_case.BaseCycles));
    show(Edit(3), FormatFixed(m_case.Exponent, exponentWidth, exponentDecimals));
    show(Edit(4), FormatFixed(m_case.HaibachExponent, exponentWidth, exponentDecimals));
    if (rewriteEdit5)
        show(Edit(5), FormatFixed(m_case.CortenDolanFactor, 3, 1));
    const bool relative = damageTypeOf(m_case).relativeStatic;
    show(
        Edit(6), FormatFixed(relative ? m_case.RelativeStaticFactor : m_case.StaticStrength, 5, 1));
}

void TForm1::refreshFromCase()
{
    m_refreshPending = false;
    // Each step compares with the case as the reactions of the steps before left it.
    auto select = [](QRadioButton *button) {
        if (!button->isChecked())
            button->setChecked(true);
    };
    if (const DamageTypeInfo *type = damageType(m_case.DamageType))
        select(RadioButton(int(type - ::kDamageTypes.data()) + 1));
    if (damageTypeOf(m_case).hasMaterial) {
        if (const LoadQuantityInfo *unit = loadQuantityByUnit(m_case.LoadUnitText))
            select(RadioButton(5 + int(unit - kLoadQuantities.data())));
        select(RadioButton(m_case.Ductile ? 8 : 9));
    }
    if (const AxisQuantityInfo *axis = axisQuantityByUnit(m_case.AxisUnitText))
        select(RadioButton(10 + int(axis - kAxisQuantities.data())));
    select(RadioButton(m_case.SpectrumByFormula ? 14 : 13));
    writeFields(3, 1, true);
}

void TForm1::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    const auto refresh = [this] {
        if (m_refreshPending)
            refreshFromCase();
    };
    QMetaObject::invokeMethod(this, vizo::guarded(refresh), Qt::QueuedConnection);
}

void TForm1::FormShow()
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The hook outlives a window that a test builds and drops, so it holds it weakly.
        vizo::addPressHook([self = QPointer<TForm1>(this)](QWidget *target) {
            const TSpektrump_F *formula = self ? self->m_forms.Spektrump_F : nullptr;
            if (!formula || !target)
                return;
            if (target == formula->Button3)
                self->m_case.SuppressExitCheck[1] = 1;
            else if (target == formula->Button4)
                self->m_case.SuppressExitCheck[2] = 1;
        });
    }
    m_case.SuppressExitCheck.fill(0);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    vizo::runGuarded([this] {
        FormShow();
        refreshFromCase();
    });
}

void TForm1::paintEvent(QPaintEvent *event)
{
    // A paint of the whole window (its first appearance, a command's repaint) re-reads the
    // case. A field's own repaint (a typed key, the blinking cursor) covers only the field, so
    // text being typed is never replaced.
    if (event->rect().contains(rect()))
        vizo::runGuarded([this] { scheduleRefresh(); });
    QWidget::paintEvent(event);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType()) {
        const auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && w->isModal() && isVisible())
            vizo::runGuarded([this] { scheduleRefresh(); });
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::exit(0);
}

void RaiseMainWindow(const Forms &f)
{
    if (f.Form1) {
        f.Form1->raise();
        f.Form1->activateWindow();
    }
}

void SelectCycleAxis(const Forms &f)
{
    if (f.Form1)
        f.Form1->RadioButton(10)->click();
}

// ---- Commands ------------------------------------------------------------------------------

void TForm1::Button2Click()
{
    if (const auto message = IncompleteLevels(m_case)) {
        vizo::plainBox(QString::fromStdString(*message));
        return;
    }
    CalculateCase(m_case);
    setSaveAndPrintEnabled(true);
    if (m_forms.Form2)
        m_forms.Form2->exec();
}

void TForm1::Button3Click() { QCoreApplication::exit(0); }

void TForm1::Button4Click()
{
    loadThen([this] { LoadReport(m_case, this); });
}

void TForm1::loadFile(const QString &path)
{
    loadThen([this, &path] { LoadReportFrom(m_case, this, path); });
}

namespace {
// The one local file a drop carries, or an empty text when it carries anything else.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    vizo::runGuarded([this, &path] { loadFile(path); });
}

void TForm1::loadThen(const std::function<void()> &load)
{
    load();
    setSaveAndPrintEnabled(true);
    refreshFromCase();
    // Save to file and Print are enabled now, whatever the load did: the results in memory may
    // be those of an earlier case (or of inputs edited since), which a save or a print would
    // write beside the inputs. So the case as it now stands (the loaded report, the new case a
    // refused file leaves, or the case kept when the dialog was cancelled) is calculated at
    // once, after the refresh, whose reactions may still change it (the bearings' fixed Haibach
    // exponent): the results are those Calculation would give now. When it cannot be
    // calculated, the case holds a new case's results and there is nothing to save until a
    // Calculation succeeds, which then tells the user why.
    if (!CalculateOrClear(m_case))
        setSaveAndPrintEnabled(false);
}

void TForm1::Button5Click() { SaveReport(m_case, this); }

void TForm1::Button8Click() { PrintReportOrPdf(m_case, this); }

void TForm1::Button1Click()
{
    setSaveAndPrintEnabled(false);
    if (m_forms.Spektrum_F)
        m_forms.Spektrum_F->exec();
}

void TForm1::Button6Click()
{
    setSaveAndPrintEnabled(false);
    if (m_forms.Spektrump_F)
        m_forms.Spektrump_F->exec();
}
