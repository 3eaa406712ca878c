// The damage-per-level table.
#pragma once

#include "forms/Forms.h"

#include <QDialog>

#include <array>

class QLabel;
struct CaseData;

class TForm3 : public QDialog {
public:
    TForm3(CaseData &c, Forms &f, QWidget *parent = nullptr);

    // Lays the table out for the case: the rows of the levels, the window height, the totals.
    void FormPaint();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row {
        QLabel *level = nullptr;
        std::array<QLabel *, 4> values {};
    };

    CaseData &m_case;
    Forms &m_forms;
    std::array<Row, 20> m_rows {}; // row 1 at [0]
    Row m_totals; // `level` holds the Σ
};
