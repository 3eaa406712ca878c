#include "spectrum/Helpspektrum.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

TForm6::TForm6(CaseData &c, Forms &f, QWidget *parent)
    : QWidget(parent)
    , m_case(c)
    , m_forms(f)
{

}
