#include "results/Graf2.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

TForm4::TForm4(CaseData &c, Forms &f, QWidget *parent)
    : QDialog(parent)
    , m_case(c)
    , m_forms(f)
{

}
