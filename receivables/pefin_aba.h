// The detail's "Serasa/PEFIN" tab: the titles of the PEFIN item this title
// belongs to ("Origem") and the item's boletos ("Boleto Destino"), reopened
// each time the tab is shown; its "Visualiza" renders the current item's
// boleto (VisualizaBoletoPefin) and is enabled only while there is an item.
// The detail's page list is not touched: the tab adds its own page to the
// detail's page control when the detail is built.
#pragma once

#include <QObject>

class QToolButton;
class QWidget;

namespace kf::db {
class Query;
}
namespace kf::forms {
class TDBGrid;
}

namespace kf::receivables {

class TF_Titulo_Receber_Novo_Detalhe;

class AbaPefin : public QObject {
    Q_OBJECT
public:
    explicit AbaPefin(TF_Titulo_Receber_Novo_Detalhe& detalhe);

    QWidget* PaginaPefin = nullptr; // "Serasa/PEFIN"
    db::Query* Q_OrigemSerasa = nullptr;
    db::Query* Q_BoletoSerasa = nullptr;
    forms::TDBGrid* GradeOrigem = nullptr;        // "Origem"
    forms::TDBGrid* GradeBoletoDestino = nullptr; // "Boleto Destino"
    QToolButton* btnVisualizaBoletoSerasa = nullptr; // "Visualiza"

    // The page-change step: both queries reopened for the title.
    void AbreConsultas();
    void btnVisualizaBoletoSerasaClick();

private:
    TF_Titulo_Receber_Novo_Detalhe& detalhe_;
};

// Mounts the tab on the detail (once); owned by the detail.
AbaPefin* MontaAbaPefin(TF_Titulo_Receber_Novo_Detalhe& detalhe);
AbaPefin* AbaPefinDe(const TF_Titulo_Receber_Novo_Detalhe& detalhe);

} // namespace kf::receivables
