// The instruction tab mounted on the receivable-title detail window: the tab
// reaches the window only through DetalheDoTitulo, implemented here over the
// list's title row and the window's own save, refresh and field profile.
#include "receivables/titulo_receber_detalhe.h"

#include "core/db/dataset.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "receivables/instrucao_aba.h"
#include "receivables/titulo_receber_lista.h"

#include <QVBoxLayout>

namespace kf::receivables {

namespace {

// Adapter that holds only a reference to the window and no title state of its own, so each answer
// reflects the list's current row and the window must outlive it.
class DetalheDaJanela final : public DetalheDoTitulo {
public:
    explicit DetalheDaJanela(TF_Titulo_Receber_Novo_Detalhe& janela) : janela_(janela) {}

    qint64 chaveTitulo() const override { return titulo().FieldByName(QStringLiteral("CHAVE")).AsLargeInt(); }
    bool tituloNovo() const override { return titulo().State() == db::DataSetState::Insert; }
    bool tituloEditando() const override
    {
        // A title being inserted counts as editing too, so tituloNovo and tituloEditando are both
        // true for it.
        return titulo().State() == db::DataSetState::Insert || titulo().State() == db::DataSetState::Edit;
    }
    bool tituloDevolucao() const override { return janela_.TituloDevolucao(); }
    bool tituloAlterado() const override
    {
        // Outside insert and edit the answer is false without looking at the fields. Within them
        // one modified field is enough, and a new title with no field modified yet still counts as
        // unchanged.
        if (!tituloEditando())
            return false;
        db::Dataset& t = titulo();
        for (int i = 0; i < t.FieldCount(); ++i)
            if (t.Fields(i).Modified())
                return true;
        return false;
    }
    void gravaTitulo() override
    {
        janela_.Grava();
        // Puts the row back in edit if the save left it out of that state, so the caller can go on
        // changing fields.
        editaTitulo();
    }
    void editaTitulo() override
    {
        // The check keeps a title being inserted in insert and avoids a second Edit on a row
        // already open.
        if (!tituloEditando())
            titulo().Edit();
    }
    void recarregaTitulo() override { janela_.RecarregaTituloReceber(0); }
    // Whole cents, so 1,500.50 is 150050.
    qint64 valorAtualizado() const override { return titulo().FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsCents(); }
    void habilitaEmpresaLocal(bool habilita) override { forms::HabilitaEdicaoControle(janela_.DBEdit11, habilita); }
    void habilitaDesconto(bool habilita) override { forms::HabilitaEdicaoControle(janela_.DBEdit7, habilita); }

private:
    // Looked up at each call rather than cached. The reference is non-const although the method is
    // const, which lets editaTitulo change the dataset's state through it.
    db::Dataset& titulo() const { return *janela_.Lista().Q_Titulo_Receber; }
    TF_Titulo_Receber_Novo_Detalhe& janela_;
};

} // namespace

void TF_Titulo_Receber_Novo_Detalhe::montaInstrucoes()
{
    // Created before the tab, which receives a reference to it, and kept in a member because that
    // reference is used after this method returns.
    detalheInstrucoes_ = std::make_unique<DetalheDaJanela>(*this);
    AbaInstrucoes = new TF_Instrucao_Titulo_Aba(*detalheInstrucoes_, PaginaInstrucoes);
    auto* layout = new QVBoxLayout(PaginaInstrucoes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AbaInstrucoes);
    PossuiInstrucaoCampo = [this](const QString& campo) { return AbaInstrucoes->PossuiInstrucaoCampo(campo); };
    // The title's instructions and their locks at every showing and on the page.
    EstendePasso(QStringLiteral("reabreAbas"), [this] {
        // Opens the instructions first, so the locks are worked out on the rows of the title now
        // shown.
        AbaInstrucoes->Abre();
        AbaInstrucoes->RecalculaTravas();
    });
    // Turning to the page only recalculates the locks; the instructions are not opened again.
    RegistraPassoPagina(PaginaInstrucoes, [this] { AbaInstrucoes->RecalculaTravas(); });
}

} // namespace kf::receivables
