#include "results/Prubjedn.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

TForm3::TForm3(CaseData &c, Forms &f, QWidget *parent)
    : QDialog(parent)
    , m_case(c)
    , m_forms(f)
{

}
