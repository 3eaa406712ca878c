#include "main/Program.h"

#include "main/Uvod.h"
#include "results/Assessment.h"
#include "results/Graf1.h"
#include "results/Graf2.h"
#include "results/Prubjedn.h"
#include "results/Vysljedn.h"
#include "spectrum/Helpspektrum.h"
#include "spectrum/SpektrumF.h"
#include "spectrum/SpektrumpF.h"
#include "toolkit/Toolkit.h"

#include <QStringList>

void CreateForms(CaseData &c, Forms &f)
{
    f.Form1 = new TForm1(c, f);
    // The dialogs belong to the main window, so they stay over it and end with it.
    f.Spektrump_F = new TSpektrump_F(c, f, f.Form1);
    f.Form2 = new TForm2(c, f, f.Form1);
    f.Form3 = new TForm3(c, f, f.Form1);
    f.Form4 = new TForm4(c, f, f.Form1);
    f.Form5 = new TForm5(c, f, f.Form1);
    // The help window is a plain window of its own, shown beside the spectrum windows.
    f.Form6 = new TForm6(c, f);
    f.Spektrum_F = new TSpektrum_F(c, f, f.Form1);
    f.Assessment = new TAssessment(c, f, f.Form1);
}

void DeleteForms(Forms &f)
{
    delete f.Form6;
    delete f.Form1;
    f = Forms {};
}

void OpenFileFromArguments(const Forms &f, const QStringList &arguments)
{
    // One file: a desktop passes the one it opens (Exec=vizo %f).
    if (!f.Form1 || arguments.size() < 2)
        return;
    const QString path = arguments.at(1);
    vizo::runGuarded([&] { f.Form1->loadFile(path); });
}
