// The layout step of the Banrisul, Safra, Sofisa and SICOOB tabs applied to
// the modality window: the rules (payables/modality/leiaute_banco.h) say
// which sub-tab, controls, captions, lengths and columns the modality sets;
// this file applies them to the tab's controls by object name and runs what
// follows (the tab's supplier-bank exit, the field grid, the tribute layout,
// Banrisul's key-type switch).
//
// Decisions a reader might question:
// - The step first shows the row's values in the tabs' plain groups, for
//   every bank: the tab adjustment is the one moment each of them runs.
// - Banrisul's key-type switch is run from the row's type (the group shows
//   it first), so it writes nothing back.
#include "payables/modalidade_janela.h"

#include "core/db/dataset.h"
#include "core/forms/data_controls.h"
#include "payables/modality/leiaute_banco.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace kf::payables {

using namespace modality;

namespace {
void marca(QWidget* grupo, int indice)
{
    if (auto* g = dynamic_cast<forms::TcxDBRadioGroup*>(grupo)) {
        g->SetItemIndex(indice);
        return;
    }
    const auto b = grupo ? grupo->findChildren<QRadioButton*>() : QList<QRadioButton*>{};
    if (indice >= 0 && indice < b.size())
        b[indice]->setChecked(true);
}
} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaAbaBanco()
{
    MostraGruposDaAba();
    const int banco = bancoDaLinha();
    QWidget* aba = abaBanco(banco);
    if (!TemLeiauteBanco(banco) || !aba || !MainTable)
        return;
    SituacaoBanco s;
    s.banco = banco;
    s.modalidade = MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString();
    s.editando = MainTable->State() == db::DataSetState::Edit;
    s.inserindo = linhaNova();
    const db::Field& fornecedor = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    s.bancoFornecedor = fornecedor.AsInteger();
    s.bancoFornecedorBoletoPreenchido = !fornecedor.AsString().trimmed().isEmpty();
    if (const char* g = GrupoLeiauteTributoDoBanco(banco))
        if (auto* grupo = dynamic_cast<forms::TcxDBRadioGroup*>(findChild<QWidget*>(QString::fromLatin1(g))))
            s.tributoLinhaDigitavel = grupo->ItemIndex() == 1;
    s.tipoDocumento = MainTable->FieldByName(QStringLiteral("TIPO_DOCUMENTO")).AsString();
    s.indicativoFormaPagamento = MainTable->FieldByName(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO")).AsString();
    const LeiauteBanco r = modality::AjustaAbaBanco(s);

    auto* paginas = aba->findChild<QTabWidget*>(r.controlePaginas);
    if (paginas) {
        paginas->hide();
        for (const QString& p : r.paginas)
            if (QWidget* w = paginas->findChild<QWidget*>(p))
                paginas->setTabVisible(paginas->indexOf(w), false);
    }
    if (QWidget* favorecido = aba->findChild<QWidget*>(r.painelFavorecido))
        favorecido->show();
    if (paginas && !r.pagina.isEmpty())
        if (QWidget* w = paginas->findChild<QWidget*>(r.pagina)) {
            paginas->show();
            paginas->setTabVisible(paginas->indexOf(w), true);
            paginas->setCurrentWidget(w);
        }
    for (const AjusteBanco& a : r.ajustes) {
        QWidget* w = aba->findChild<QWidget*>(a.controle);
        if (!w)
            continue;
        switch (a.tipo) {
        case AjusteBanco::Tipo::Visivel: w->setVisible(a.valor.toBool()); break;
        case AjusteBanco::Tipo::Habilitado: w->setEnabled(a.valor.toBool()); break;
        case AjusteBanco::Tipo::SomenteLeitura:
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setReadOnly(a.valor.toBool());
            else
                w->setEnabled(!a.valor.toBool());
            break;
        case AjusteBanco::Tipo::Legenda:
            if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(a.valor.toString());
            break;
        case AjusteBanco::Tipo::LegendaAba:
            if (paginas && paginas->indexOf(w) >= 0)
                paginas->setTabText(paginas->indexOf(w), a.valor.toString());
            break;
        case AjusteBanco::Tipo::Indice: marca(w, a.valor.toInt()); break;
        case AjusteBanco::Tipo::TamanhoMaximo:
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setMaxLength(a.valor.toInt());
            break;
        }
    }
    for (const auto& [coluna, valor] : r.colunas)
        escreve(coluna, valor);
    if (!r.colunas.empty())
        MostraGruposDaAba();
    if (!r.saidaBancoFornecedor.isEmpty())
        SaiBancoFornecedorDaAba(r.saidaBancoFornecedor);
    if (r.montaGrid)
        MontaGridCamposBoleto();
    if (!r.leiauteTributo.isEmpty())
        SetaLayoutTributo(r.leiauteTributo);
    if (r.clicaTipoChave)
        mostraChavePix();
}

} // namespace kf::payables
