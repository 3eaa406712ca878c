// Save to file, Data from file and Print: the dialogs, the file and the printer around the report.
#pragma once

class QWidget;
struct CaseData;

// The save dialog, then the report written atomically; a failure goes to the general error report.
void SaveReport(CaseData &c, QWidget *mainWindow);
// The open dialog, then the report read back; a refused file resets the case and repaints.
void LoadReport(CaseData &c, QWidget *mainWindow);
// The printed report to the default printer, job "Trvex".
void PrintReport(CaseData &c, QWidget *mainWindow);
