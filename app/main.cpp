// VIZO: fatigue service life by the Palmgren, Miner, Haibach and Corten-Dolan hypotheses.
#include "core/Global.h"
#include "main/Program.h"
#include "toolkit/Toolkit.h"
#include "main/Uvod.h"

namespace {
// The one case of the run; every window works on it directly.
CaseData g_case {};
}

int main(int argc, char **argv)
{
    ResetCaseData(g_case);
    vizo::Application app(argc, argv);
    Forms forms;
    CreateForms(g_case, forms);
    forms.Form1->show();
    const int result = vizo::Application::exec();
    DeleteForms(forms);
    return result;
}
