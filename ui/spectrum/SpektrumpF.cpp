#include "spectrum/SpektrumpF.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TSpektrump_F::TSpektrump_F(CaseData &c, Forms &f, QWidget *parent)
    : QDialog(parent)
    , m_case(c)
    , m_forms(f)
{
    Label36 = new QLabel(this);
    Label44 = new QLabel(this);
    Label52 = new QLabel(this);
    GroupBox2 = new QGroupBox(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(this);
}
