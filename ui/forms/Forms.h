// The window registry: the way each of the program's windows reaches the others.
#pragma once

struct CaseData;
class TForm1;
class TSpektrump_F;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TSpektrum_F;
class TAssessment;

// Every window gets the one CaseData and this table. A pointer may be null while a test builds
// only the windows it needs; callers check before use.
struct Forms {
    TForm1 *Form1 = nullptr;
    TSpektrump_F *Spektrump_F = nullptr;
    TForm2 *Form2 = nullptr;
    TForm3 *Form3 = nullptr;
    TForm4 *Form4 = nullptr;
    TForm5 *Form5 = nullptr;
    TForm6 *Form6 = nullptr;
    TSpektrum_F *Spektrum_F = nullptr;
    TAssessment *Assessment = nullptr;
};

// Brings the main window to the front, when there is one (the windows below it know it only
// by name).
void RaiseMainWindow(const Forms &f);

// Switches the main window's "Spectrum in" to Cycles as a click would, when there is one, so that
// every unit label of every window follows.
void SelectCycleAxis(const Forms &f);
