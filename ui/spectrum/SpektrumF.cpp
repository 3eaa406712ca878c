#include "spectrum/SpektrumF.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

TSpektrum_F::TSpektrum_F(CaseData &c, Forms &f, QWidget *parent)
    : QDialog(parent)
    , m_case(c)
    , m_forms(f)
{
    Label58 = new QLabel(this);
    Label37 = new QLabel(this);
    Label29 = new QLabel(this);
    Label36 = new QLabel(this);
    RadioButton3 = new QRadioButton(this);
    RadioButton8 = new QRadioButton(this);
}
