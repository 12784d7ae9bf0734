// The entry-form lists of the Banrisul, Safra, Sofisa and SICOOB tabs: their
// modalities are the paying bank's rows of Q_ModalidadePagFor (the view of
// modalities per bank), which AbreConsultasBanco reopens, not a fixed list.
// Choosing one writes MODALIDADE_PAGAMENTO and its description into the row
// and lays the tab out again.
//
// Decisions a reader might question:
// - The list is rebuilt each time the lookup lists are reopened (the paying
//   bank changed or its tab was shown); the row's modality stays selected.
// - Only a row being edited or inserted takes the choice; a row only shown
//   keeps its modality, as the data-aware list it stands for would.
#include "payables/modalidade_janela.h"

#include "core/db/dataset.h"
#include "core/db/query.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kf::payables {

namespace {
bool listaDoBancoPagador(int banco) { return banco == 41 || banco == 422 || banco == 637 || banco == 756; }
} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraListaModalidades()
{
    const int banco = bancoDaLinha();
    QComboBox* lista = listaDoBancoPagador(banco) ? formaLancamento(banco) : nullptr;
    db::Query* modalidades = ConsultaBanco(QStringLiteral("Q_ModalidadePagFor"));
    if (!lista || !modalidades || !modalidades->Active())
        return;
    const QSignalBlocker quieto(lista);
    lista->clear();
    for (modalidades->First(); !modalidades->Eof(); modalidades->Next())
        lista->addItem(modalidades->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).AsString(),
                       modalidades->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString());
    modalidades->First();
    lista->setCurrentIndex(lista->findData(MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString()));
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::ModalidadeDaListaChange(int banco)
{
    if (!listaDoBancoPagador(banco))
        return false;
    QComboBox* lista = formaLancamento(banco);
    if (!lista || !MainTable || !MainTable->Active())
        return true;
    const db::DataSetState estado = MainTable->State();
    if (lista->currentIndex() >= 0 && (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert)) {
        MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(lista->currentData().toString());
        MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).SetValue(lista->currentText());
    }
    AjustaAbasModalidade();
    return true;
}

} // namespace kf::payables
