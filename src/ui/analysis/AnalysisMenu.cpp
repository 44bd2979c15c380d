#include "ui/analysis/AnalysisMenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "engine/RunController.h"
#include "ui/Unit1.h"
#include "ui/analysis/ChartWindow.h"

namespace flarvik::analysis {

namespace {

// Tells the menu when the chart window is shown or hidden.
class VisibilityWatch final : public QObject {
public:
    VisibilityWatch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            changed_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
};

}  // namespace

AnalysisMenu::AnalysisMenu(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("AnalysisMenu"));
    // The menu bar of the window keeps exactly its own three entries; the
    // analysis menu sits in a bar of its own in the bar's corner, after
    // "O programie", with its mnemonic Alt+A free of the others.
    bar_ = new QMenuBar(form.menuBar());
    bar_->setObjectName(QStringLiteral("AnalysisMenuBar"));
    menu_ = bar_->addMenu(QStringLiteral("&Analiza"));
    chart_ = menu_->addAction(QStringLiteral("&Wykres przebiegu"));
    study_ = menu_->addAction(QStringLiteral("&Badanie planszy..."));
    mapMenu_ = menu_->addMenu(QStringLiteral("&Mapa"));
    form.menuBar()->setCornerWidget(bar_, Qt::TopRightCorner);

    connect(chart_, &QAction::triggered, this, &AnalysisMenu::OpenChart);
    // "Zeruj statystyki" starts the chart afresh.
    connect(form.Button1, &QPushButton::clicked, this, [this] {
        if (chartWindow_ != nullptr)
            chartWindow_->Clear();
    });
}

AnalysisMenu::~AnalysisMenu()
{
    if (form_.RunControl().Observer() == this)
        form_.RunControl().SetObserver(nullptr);
}

AnalysisMenu* AnalysisMenu::Of(const TForm1& form)
{
    return form.findChild<AnalysisMenu*>(QStringLiteral("AnalysisMenu"), Qt::FindDirectChildrenOnly);
}

ChartWindow& AnalysisMenu::Chart()
{
    if (chartWindow_ == nullptr) {
        chartWindow_ = new ChartWindow(form_);
        chartWindow_->installEventFilter(new VisibilityWatch(this, [this] { WatchRunsIfNeeded(); }));
    }
    return *chartWindow_;
}

void AnalysisMenu::OpenChart()
{
    ChartWindow& chart = Chart();
    if (!chart.isVisible())
        chart.Clear();
    chart.show();
    chart.raise();
    chart.activateWindow();
    WatchRunsIfNeeded();
}

void AnalysisMenu::WatchRunsIfNeeded()
{
    RunController& run = form_.RunControl();
    const bool needed = chartWindow_ != nullptr && chartWindow_->isVisible();
    if (needed && run.Observer() == nullptr)
        run.SetObserver(this);
    else if (!needed && run.Observer() == this)
        run.SetObserver(nullptr);
}

void AnalysisMenu::RunStarted(const CellGrid& cells, const Settings& settings, std::uint32_t seed)
{
    if (chartWindow_ != nullptr && chartWindow_->isVisible())
        chartWindow_->RunStarted(cells, settings, seed);
}

void AnalysisMenu::GenerationCounted(std::int32_t, const Totals& totals, const CellGrid&, const Settings& settings)
{
    if (chartWindow_ != nullptr && chartWindow_->isVisible())
        chartWindow_->GenerationCounted(totals, settings);
}

void AnalysisMenu::RunEnded(std::int32_t)
{
    if (chartWindow_ != nullptr && chartWindow_->isVisible())
        chartWindow_->RunEnded();
}

}  // namespace flarvik::analysis
