// The origin group of the payable-title detail window: its checked item
// follows the title's ORIGEM (a data link on the list's dataset, so a value
// written by code, a scroll or a new row shows at once), and a click runs the
// origin's rules. The group stays a plain group of named radio buttons
// ("RG_Origem_" + value) that the enabling rules and the tests address by name.
#include "payables/titulo_pagar_detalhe.h"

#include "core/app/application.h"
#include "core/forms/data_controls.h"
#include "core/routines/database_routines.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

namespace kf::payables {

namespace {

// Tells the window when the row or one of its fields changed.
class LigacaoOrigem : public forms::TDataLink {
public:
    explicit LigacaoOrigem(std::function<void()> mudou) : mudou_(std::move(mudou)) {}

protected:
    void dataSetChanged() override { mudou_(); }
    void recordChanged(int) override { mudou_(); }

private:
    std::function<void()> mudou_;
};

bool comAbaDaNota(const QString& origem) { return origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A"); }

} // namespace

void TF_Titulo_Pagar_Detalhe::ligaOrigem()
{
    auto* fonte = new forms::TDataSource(this);
    fonte->SetDataSet(lista_.Q_TituloPagar);
    auto* ligacao = new LigacaoOrigem([this] { MostraOrigem(); });
    ligacao->SetDataSource(fonte);
    ligacaoOrigem_.reset(ligacao);
    for (QRadioButton* r : RG_Origem->findChildren<QRadioButton*>()) {
        const QString valor = r->objectName().mid(QStringLiteral("RG_Origem_").size());
        connect(r, &QRadioButton::clicked, this, [this, valor] { guarded([this, valor] { RG_OrigemClick(valor); }); });
    }
}

QString TF_Titulo_Pagar_Detalhe::origemDoTitulo() const
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!q->Active() || (q->IsEmpty() && q->State() == db::DataSetState::Browse))
        return {};
    return q->FieldByName(QStringLiteral("ORIGEM")).AsString();
}

void TF_Titulo_Pagar_Detalhe::MostraOrigem()
{
    const QString origem = origemDoTitulo();
    if (origem == origemMostrada_)
        return;
    origemMostrada_ = origem;
    // The group's items are exclusive: none checked needs the exclusivity off.
    for (QRadioButton* r : RG_Origem->findChildren<QRadioButton*>()) {
        r->setAutoExclusive(false);
        r->setChecked(r->objectName() == QStringLiteral("RG_Origem_") + origem);
        r->setAutoExclusive(true);
    }
    if (origem.isEmpty())
        return;
    const bool nota = comAbaDaNota(origem);
    if (auto* l = findChild<QLabel*>(QStringLiteral("lbEmissao")))
        l->setVisible(nota);
    PageControl1->setTabVisible(PageControl1->indexOf(Aba(QStringLiteral("TabSheet6"))), nota);
    db::Query* q = lista_.Q_TituloPagar;
    const bool contrato = origem == QLatin1String("T") && q->FieldByName(QStringLiteral("CONTRATO_CAMBIO")).AsFloat() == 0;
    for (const char* nome : {"DBEdit18", "B_Contrato"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(nome)))
            w->setVisible(contrato);
    for (const char* nome : {"dbdtDocumento", "b_Matricula"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(nome)))
            w->setVisible(origem == QLatin1String("C"));
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(const QString& valor)
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!q->Active())
        return;
    // The item the group showed before the click: put back on a No.
    const QString anterior = origemDoTitulo();
    oldOrigem = origens_.indexOf(anterior);
    const qsizetype indice = origens_.indexOf(valor);
    const bool nota = indice >= 0 && indice <= 2;
    PageControl1->setTabVisible(PageControl1->indexOf(Aba(QStringLiteral("TabSheet6"))), nota);
    bool empresa = !nota;
    if (q->State() == db::DataSetState::Edit && ConfigKepra(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toInt() == 1)
        empresa = false;
    for (const char* nome : {"DBEdit20", "b_Empresa"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(nome)))
            w->setEnabled(empresa);
    const bool aceita = lista_.Regras->MudaOrigem(valor, anterior);
    DefineLocalCobranca();
    if (!aceita) {
        origemMostrada_.clear();
        MostraOrigem();
        if (PodeFocar(RG_Origem))
            RG_Origem->setFocus();
        return;
    }
    if (valor == QLatin1String("T") && q->FieldByName(QStringLiteral("CONTRATO_CAMBIO")).AsFloat() == 0)
        if (auto* w = findChild<QWidget*>(QStringLiteral("DBEdit18")); w && PodeFocar(w))
            w->setFocus();
}

} // namespace kf::payables
