// The cheque-position dialogs: one window class driven by a table row.
#include "payables/cheques/posicao_cheque.h"

#include "core/app/application.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>

namespace kf::payables {

namespace {

// One row per dialog; the year's dialog reopens its list, the due date's does
// not move the focus.
const PosicaoCheque kPosicoes[] = {
    {"F_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...", "LINHA_VALOR", "COLUNA_VALOR"},
    {"F_Detalhe_Banco_Cheque_Extenso", "Detalhes do Extenso 1...", "LINHA_EXTENSO1", "COLUNA_EXTENSO1"},
    {"F_Detalhe_Banco_Cheque_Extenso2", "Detalhes do Extenso 2...", "LINHA_EXTENSO2", "COLUNA_EXTENSO2"},
    {"F_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...", "LINHA_NOMINAL", "COLUNA_NOMINAL"},
    {"F_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...", "LINHA_DATA", "COLUNA_DATA"},
    {"F_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO", nullptr, "ANO_QUANTIDADE_CASAS"},
    {"F_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento", "LINHA_VENCIMENTO", "COLUNA_VENCIMENTO",
     "DESCRICAO_VENCIMENTO", nullptr, false},
};

// Converts literals as UTF-8, which the accents in texts such as "Descrição" need; it looks up no
// translation. The constructor passes field names through it too, so those must match the bank
// list's fields as written in the table.
QString tr8(const char* text) { return QString::fromUtf8(text); }

} // namespace

// The enum value is used directly as the row index, without a range check, so the rows of
// kPosicoes must stand in the order of ParteCheque: Ano is 5 and Vencimento is 6. A row moved in
// one place only would open a dialog that edits another part's fields. The reference points into a
// static table and stays valid.
const PosicaoCheque& posicaoDe(ParteCheque parte) { return kPosicoes[static_cast<int>(parte)]; }

TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(QWidget* owner, forms::TDataSource* DS_Banco,
                                                 const PosicaoCheque& posicao)
    : TF_Single_Form(owner), posicao_(posicao)
{
    setObjectName(tr8(posicao.nome));
    setWindowTitle(tr8(posicao.legenda));
    auto* layout = new QFormLayout(ClientArea());
    // Each row must name a line field and a column field: unlike descricao and casas, these two
    // are used without a null test.
    SpinEditLinha = numero(QStringLiteral("SpinEditLinha"), posicao.linha, DS_Banco);
    SpinEditColuna = numero(QStringLiteral("SpinEditColuna"), posicao.coluna, DS_Banco);
    layout->addRow(tr8("Linha"), SpinEditLinha);
    layout->addRow(tr8("Coluna"), SpinEditColuna);
    // DBEditDescricao stays nullptr for rows without a description field, so code that reaches for
    // it must test it first.
    if (posicao.descricao) {
        DBEditDescricao = new forms::TDBEdit(ClientArea());
        DBEditDescricao->setObjectName(QStringLiteral("DBEditDescricao"));
        DBEditDescricao->SetDataSource(DS_Banco);
        DBEditDescricao->SetDataField(tr8(posicao.descricao));
        layout->addRow(tr8("Descrição"), DBEditDescricao);
    }
    if (posicao.casas) {
        Q_Caracteres = CreateDataset<db::Query>(QStringLiteral("Q_Caracteres"));
        // The list is two constant rows and reads no table of the system. CODIGO is the value kept
        // and DESCRICAO the text shown: picking "2 - AA" puts 2 in the bank row's digits field.
        Q_Caracteres->SetSQLText(QStringLiteral("SELECT 4 AS CODIGO, '4 - AAAA' AS DESCRICAO FROM DUAL\n"
                                                "UNION ALL\n"
                                                "SELECT 2 AS CODIGO, '2 - AA' AS DESCRICAO FROM DUAL"));
        fonteCaracteres_ = new forms::TDataSource(this);
        fonteCaracteres_->SetDataSet(Q_Caracteres);
        DBLookupCaracteres = new forms::TDBLookupComboBox(ClientArea());
        DBLookupCaracteres->setObjectName(QStringLiteral("DBLookupCaracteres"));
        DBLookupCaracteres->SetListSource(fonteCaracteres_);
        DBLookupCaracteres->SetKeyField(QStringLiteral("CODIGO"));
        DBLookupCaracteres->SetListField(QStringLiteral("DESCRICAO"));
        // The combo works with two sources: its choices come from fonteCaracteres_, while the
        // chosen key goes to the caller's bank row.
        DBLookupCaracteres->SetDataSource(DS_Banco);
        DBLookupCaracteres->SetDataField(tr8(posicao.casas));
        layout->addRow(tr8("Qtd. Caracteres"), DBLookupCaracteres);
    }
}

forms::TDBEdit* TF_Detalhe_Banco_Cheque::numero(const QString& name, const char* field, forms::TDataSource* source)
{
    auto* edit = new forms::TDBEdit(ClientArea());
    edit->setObjectName(name);
    // QIntValidator refuses a minus sign or a value above 999 while typing; empty text counts as
    // unfinished, not as invalid. The editor is the validator's parent and deletes it.
    edit->setValidator(new QIntValidator(0, 999, edit));
    edit->SetDataSource(source);
    edit->SetDataField(tr8(field));
    return edit;
}

void TF_Detalhe_Banco_Cheque::FormShow(QObject* Sender)
{
    TF_Single_Form::FormShow(Sender);
    if (Q_Caracteres) {
        // Closing first makes each showing run the query anew. The pointer is set only when the
        // row has a digits field, hence the test.
        Q_Caracteres->Close();
        Q_Caracteres->Open();
    }
    if (posicao_.focaLinha)
        SpinEditLinha->setFocus();
}

void TF_Detalhe_Banco_Cheque::B_SairClick(QObject* Sender)
{
    SetActiveControl(nullptr);
    TF_Single_Form::B_SairClick(Sender);
}

// The named classes add nothing but the choice of their row. Each picks it by enumerator, so the
// order of the expansions below is free: Vencimento stands before Ano here, though not in the
// enum.
#define KF_POSICAO_CHEQUE(Classe, parte)                                                                               \
    Classe::Classe(QWidget* owner, forms::TDataSource* DS_Banco)                                                       \
        : TF_Detalhe_Banco_Cheque(owner, DS_Banco, posicaoDe(ParteCheque::parte))                                      \
    {                                                                                                                  \
    }
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Valores, Valor)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso, Extenso1)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso2, Extenso2)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Nominal, Nominal)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Data, Data)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Vencimento, Vencimento)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Ano, Ano)
#undef KF_POSICAO_CHEQUE

void MostraPosicaoCheque(ParteCheque parte, QWidget* owner, forms::TDataSource* DS_Banco)
{
    // Builds the common class itself, not one of the named subclasses; only the row tells the
    // dialogs apart. DS_Banco is borrowed and must outlive the modal run.
    auto* dialogo = forms::CreateForm<TF_Detalhe_Banco_Cheque>(owner, DS_Banco, posicaoDe(parte));
    try {
        dialogo->exec();
    } catch (...) {
        // The window is freed on this path as well, and the exception then goes on to the caller
        // unchanged.
        freeWindow(dialogo);
        throw;
    }
    freeWindow(dialogo);
}

} // namespace kf::payables
