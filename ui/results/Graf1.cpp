#include "results/Graf1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

TForm5::TForm5(CaseData &c, Forms &f, QWidget *parent)
    : QDialog(parent)
    , m_case(c)
    , m_forms(f)
{
    for (auto &box : CheckBoxes)
        box = new QCheckBox(this);
}
