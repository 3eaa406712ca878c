// The program's windows, created once at start-up, and the way each reaches the others.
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
};

// Creates every window in the start-up order, Form1 first. The windows live until the end.
void CreateForms(CaseData &c, Forms &f);
// Frees the windows at the end of the program and empties the table.
void DeleteForms(Forms &f);
