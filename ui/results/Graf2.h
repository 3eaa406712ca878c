// The damage-per-level chart.
#pragma once

#include "forms/Forms.h"

#include <QDialog>

#include <array>

class QRadioButton;
struct CaseData;

namespace vizo {
class PaintBox;
}

class TForm4 : public QDialog {
public:
    TForm4(CaseData &c, Forms &f, QWidget *parent = nullptr);

    // The last picture painted.
    const QImage &picture() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void RadioButtonClick(int h);

    CaseData &m_case;
    Forms &m_forms;
    vizo::PaintBox *m_paintBox = nullptr;
    std::array<QRadioButton *, 4> m_buttons {}; // Palmgren .. Corten-Dolan
};
