#include "frmMain.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <benchmark/benchmark.h>

namespace {

// A click on Start on the real main window, until it returns with the list filled.
void BM_StartClick(benchmark::State& state)
{
    pegmoor::frmMain window;
    const auto hole = QString::number(state.range(0));
    window.findChild<QRadioButton*>(QStringLiteral("optTriangle") + hole)->setChecked(true);
    auto* start = window.findChild<QPushButton*>(QStringLiteral("cmdStart"));
    const auto* list = window.findChild<QListWidget*>(QStringLiteral("lstFinal"));
    for (auto _ : state) {
        start->click();
        state.counters["lines"] = list->count();
    }
}
BENCHMARK(BM_StartClick)->Arg(1)->Arg(3)->Arg(11)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
