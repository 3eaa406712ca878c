// A direct-entry window on a fresh default case, with its help window, driven as a user would.
#pragma once

#define QTEST_QPA_MOUSE_HANDLING // clicks reach the window first, as a real press does

#include "core/Global.h"
#include "forms/Forms.h"
#include "spectrum/Helpspektrum.h"
#include "spectrum/SpektrumF.h"
#include "toolkit/Toolkit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

struct SpektrumFixture {
    CaseData c {};
    Forms f;
    std::unique_ptr<TForm6> help;
    std::unique_ptr<TSpektrum_F> w;

    SpektrumFixture()
    {
        ResetCaseData(c);
        help = std::make_unique<TForm6>(c, f);
        f.Form6 = help.get();
        w = std::make_unique<TSpektrum_F>(c, f);
        f.Spektrum_F = w.get();
    }
    // The help may have gone along with the modal window: it goes first.
    ~SpektrumFixture()
    {
        help.reset();
        w.reset();
    }

    bool open()
    {
        w->show();
        return QTest::qWaitForWindowActive(w.get());
    }

    QLineEdit *edit(int n) const
    {
        return w->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n));
    }
    QLabel *label(const char *name) const { return w->findChild<QLabel *>(QLatin1String(name)); }
    QRadioButton *radio(int n) const
    {
        return w->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(n));
    }
    QPushButton *button(int n) const
    {
        return w->findChild<QPushButton *>(QStringLiteral("Button%1").arg(n));
    }
    QString lengthText() const { return label("Label38")->text(); }

    // Clicks into the field, replaces its text and leaves it with Tab.
    void enter(int n, const QString &text, bool leave = true)
    {
        QLineEdit *e = edit(n);
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        if (leave)
            QTest::keyClick(e, Qt::Key_Tab);
    }
    void pressEnter(int n) { QTest::keyClick(edit(n), Qt::Key_Return); }
};
