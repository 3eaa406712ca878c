#include "results/Vysljedn.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

TForm2::TForm2(CaseData &c, Forms &f, QWidget *parent)
    : QDialog(parent)
    , m_case(c)
    , m_forms(f)
{

}
