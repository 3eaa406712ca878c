#include "report/qt/ReportCommands.h"

void SaveReport(CaseData &, QWidget *) { }
void LoadReport(CaseData &, QWidget *) { }
void PrintReport(CaseData &, QWidget *) { }
