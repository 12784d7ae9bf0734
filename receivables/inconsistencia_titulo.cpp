// The inconsistency window and the follow-up dialog of the receivable titles
// (see the header).
#include "receivables/inconsistencia_titulo.h"

#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"

#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::receivables {

// Builds two windows over datasets that belong to the caller. The inconsistency window takes the
// key from the current row of the caller's title dataset, runs its own query at each show and
// lists the messages found. MostraInconsistencias creates that window, publishes it in the global
// pointer, runs it modally and frees it. The follow-up dialog runs no query: its editors are bound
// straight to the caller's data source, and its check box governs the date edit without storing
// anything.
TF_Titulo_Receber_Inconsistencias* F_Titulo_Receber_Inconsistencias = nullptr;

TF_Titulo_Receber_Inconsistencias::TF_Titulo_Receber_Inconsistencias(db::Dataset* titulos, QWidget* parent)
    : TCF_DetailGrid7(parent), titulos_(titulos)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Inconsistencias"));
    setWindowTitle(tr("Detalhes Inconsistência"));
    Q_Inconsistencias = CreateDataset<db::Query>(QStringLiteral("Q_Inconsistencias"));
    Q_Inconsistencias->SetSQLText(QStringLiteral(
        "SELECT ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM\n"
        "  FROM KEPRA_FIN.TITULO_RECEB_INCONSISTENCIA\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
        " ORDER BY ID_TITULO_RECEB_INCONSISTENCIA"));
    Q_Inconsistencias->SetCachedUpdates(true);
    auto* layout = new QVBoxLayout(ClientArea());
    view_Inconsistencias = new forms::TcxGridDBTableView(ClientArea());
    view_Inconsistencias->setObjectName(QStringLiteral("view_Inconsistencias"));
    view_Inconsistencias->SetDataSet(Q_Inconsistencias);
    view_Inconsistencias->CreateColumn(QStringLiteral("view_InconsistenciasMENSAGEM"), QStringLiteral("MENSAGEM"),
                                       tr("Inconsistência"), 600);
    view_Inconsistencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(view_Inconsistencias);
    B_Novo->setVisible(false);
    B_Grava->setVisible(false);
    // The constructor sets the SQL but leaves the query closed; it is FormShow, hooked here, that
    // supplies the key and opens it.
    OnShow = [this](QObject* s) { FormShow(s); };
}

void TF_Titulo_Receber_Inconsistencias::FormShow(QObject*)
{
    // Closed first so that a repeated show reads the rows again with the new key.
    Q_Inconsistencias->Close();
    qint64 chave = 0;
    // With a null, closed or empty title list the key stays 0, so the query still opens, looking
    // for title 0 and not for a title shown earlier.
    if (titulos_ && titulos_->Active() && !titulos_->IsEmpty()) {
        // The key column may come under either of two names: SEQUENCIAL_TITULO_RECEBER is tried
        // first, and CHAVE is read when the dataset lacks it.
        db::Field* f = titulos_->FindField(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        chave = (f ? *f : titulos_->FieldByName(QStringLiteral("CHAVE"))).AsLargeInt();
    }
    Q_Inconsistencias->ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsInteger(chave);
    Q_Inconsistencias->Open();
}

void MostraInconsistencias(db::Dataset& titulos, QWidget* dono)
{
    F_Titulo_Receber_Inconsistencias = forms::CreateForm<TF_Titulo_Receber_Inconsistencias>(&titulos, dono);
    auto* janela = F_Titulo_Receber_Inconsistencias;
    // A local guard, so the window is released when exec returns and also when it leaves by an
    // exception. It holds its own pointer because a second window opened during the modal loop
    // overwrites the global; the comparison then keeps this one from clearing a pointer that is no
    // longer its own.
    struct Libera {
        TF_Titulo_Receber_Inconsistencias* janela;
        ~Libera()
        {
            if (F_Titulo_Receber_Inconsistencias == janela)
                F_Titulo_Receber_Inconsistencias = nullptr;
            janela->Free();
        }
    } libera{janela};
    janela->exec();
}

// ---------------------------------------------------------------- follow-up

TF_Acompanhamento_Titulo_Receber::TF_Acompanhamento_Titulo_Receber(forms::TDataSource* comentarios, QWidget* parent)
    : TF_DetailGrid5(parent), comentarios_(comentarios)
{
    setObjectName(QStringLiteral("F_Acompanhamento_Titulo_Receber"));
    setWindowTitle(tr("Acompanhamento de Cobrança"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(new QLabel(tr("Comentários"), ClientArea()));
    DBRichEdit1 = new forms::TDBMemo(ClientArea());
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    DBRichEdit1->SetDataSource(comentarios);
    DBRichEdit1->SetDataField(QStringLiteral("COMENTARIO"));
    layout->addWidget(DBRichEdit1);
    cbProxAcompanhamento = new forms::TCheckBox(ClientArea());
    cbProxAcompanhamento->setObjectName(QStringLiteral("cbProxAcompanhamento"));
    cbProxAcompanhamento->setText(tr("Próximo Acompanhamento em"));
    cbProxAcompanhamento->OnClick = [this](QObject* s) { cbProxAcompanhamentoClick(s); };
    layout->addWidget(cbProxAcompanhamento);
    DBEDATA_PROX_OCORRENCIA = new forms::TDBDateEdit(ClientArea());
    DBEDATA_PROX_OCORRENCIA->setObjectName(QStringLiteral("DBEDATA_PROX_OCORRENCIA"));
    DBEDATA_PROX_OCORRENCIA->SetDataSource(comentarios);
    DBEDATA_PROX_OCORRENCIA->SetDataField(QStringLiteral("DATA_PROX_OCORRENCIA"));
    // Makes Qt fill the background from the palette's Window role, one of the two roles
    // habilitaData recolours.
    DBEDATA_PROX_OCORRENCIA->setAutoFillBackground(true);
    layout->addWidget(DBEDATA_PROX_OCORRENCIA);
    FirstTabField = DBRichEdit1;
}

void TF_Acompanhamento_Titulo_Receber::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    db::Dataset* ds = comentarios_ ? comentarios_->DataSet() : nullptr;
    // No data source, no dataset, a closed dataset and a null date all count as having no
    // follow-up date. The order of the tests matters, since the field can be read only once the
    // dataset is known to be there and open.
    const bool temData = ds && ds->Active() && !ds->FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA")).IsNull();
    cbProxAcompanhamento->setChecked(temData);
    // Called directly because setChecked changes nothing when the box already has that state, and
    // the date edit must still get its enabling and colour.
    habilitaData(temData);
}

void TF_Acompanhamento_Titulo_Receber::cbProxAcompanhamentoClick(QObject*)
{
    habilitaData(cbProxAcompanhamento->isChecked());
}

// The date edit follows the box; its colour shows the state (window colour
// enabled, button face disabled). Clearing the box leaves a typed date alone.
void TF_Acompanhamento_Titulo_Receber::habilitaData(bool ligada)
{
    DBEDATA_PROX_OCORRENCIA->setEnabled(ligada);
    QPalette p = DBEDATA_PROX_OCORRENCIA->palette();
    const QColor cor = ligada ? QPalette().color(QPalette::Active, QPalette::Base)
                              : QPalette().color(QPalette::Active, QPalette::Button);
    // The same colour goes into all three groups because a disabled widget paints from the
    // Disabled group and one in an unfocused window from Inactive. The palette is a copy of the
    // widget's own, so its other roles stay as they were.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, cor);
        p.setColor(g, QPalette::Window, cor);
    }
    DBEDATA_PROX_OCORRENCIA->setPalette(p);
}

} // namespace kf::receivables
