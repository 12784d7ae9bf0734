// The account choice's lookups of the cheque-printing window: bank, agency
// of the bank and account of the agency and the current company, each a
// word search in the global lookup dialog whose first field is the answer.
// The value chosen goes into the field and the field's exit rule runs at
// once; F3 in a field clicks its button. Every value reaches the statement
// bound by name.
#include "payables/cheques/impressao_cheque.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/forms/global_dialogs.h"
#include "core/routines/database_routines.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace kf::payables::cheques {

namespace {

constexpr const char* kBancos =
    "SELECT B.CODIGO_BANCO \"Código\", B.NOME \"Nome do Banco\" FROM KEPRA_FIN.BANCO B"
    " WHERE B.NOME LIKE :WordSearch ORDER BY B.NOME";
constexpr const char* kAgencias =
    "SELECT A.CODIGO_AGENCIA \"Código\", A.NOME \"Nome\" FROM KEPRA_FIN.AGENCIA A"
    " WHERE A.CODIGO_BANCO = :BANCO AND A.NOME LIKE :WordSearch ORDER BY A.CODIGO_AGENCIA";
constexpr const char* kContas =
    "SELECT C.NUMERO_CONTA \"Nro. da Conta\", C.NOME \"Nome\" FROM KEPRA_FIN.CONTA_CORRENTE C"
    " WHERE C.SEQUENCIAL_AGENCIA = :AGENCIA AND C.CODIGO_EMPRESA = :EMPRESA AND C.NOME LIKE :WordSearch"
    " ORDER BY C.NUMERO_CONTA";

// F3 in a field clicks its lookup button.
class TeclaPesquisa : public QObject {
public:
    TeclaPesquisa(QWidget* campo, QToolButton* botao) : QObject(campo), botao_(botao) { campo->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F3)
            return false;
        if (botao_->isEnabled())
            botao_->click();
        return true;
    }

private:
    QToolButton* botao_;
};

QVariant perguntaAoDialogoGlobal(const QString& sql, const QVariantMap& valores)
{
    if (!F_PesquisaGlobal)
        throw Error(QStringLiteral("Janelas de pesquisa não criadas"));
    TF_PesquisaGlobal& dialogo = *F_PesquisaGlobal;
    dialogo.Query->Close();
    dialogo.Query->SetSQLText(sql);
    for (auto i = valores.cbegin(); i != valores.cend(); ++i)
        dialogo.Query->ParamByName(i.key()).SetValue(i.value());
    dialogo.ResultField = 1;
    dialogo.WordSearch = true;
    QVariant escolha;
    dialogo.Open(escolha);
    return escolha;
}

} // namespace

void TF_Impressao_Cheque_Ferolis::ligaPesquisas()
{
    PerguntaPesquisa = &perguntaAoDialogoGlobal;
    new TeclaPesquisa(AdrockSpinEdit1, b_conta);
    new TeclaPesquisa(Edit1, SpeedButton3);
    new TeclaPesquisa(AdrockSpinEdit2, SpeedButton4);
    connect(b_conta, &QToolButton::clicked, this, [this] { guarded([this] { b_contaClick(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton3Click(); }); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton4Click(); }); });
}

bool TF_Impressao_Cheque_Ferolis::b_contaClick()
{
    const QVariant banco = PerguntaPesquisa(QString::fromUtf8(kBancos), {});
    if (banco.isNull())
        return false;
    AdrockSpinEdit1->setValue(banco.toInt());
    return AdrockSpinEdit1Exit();
}

bool TF_Impressao_Cheque_Ferolis::SpeedButton3Click()
{
    const QVariant agencia = PerguntaPesquisa(QString::fromUtf8(kAgencias), {{QStringLiteral("BANCO"), AdrockSpinEdit1->value()}});
    if (agencia.isNull())
        return false;
    Edit1->setText(agencia.toString());
    return Edit1Exit();
}

bool TF_Impressao_Cheque_Ferolis::SpeedButton4Click()
{
    const QVariant conta = PerguntaPesquisa(
        QString::fromUtf8(kContas), {{QStringLiteral("AGENCIA"), agencia_}, {QStringLiteral("EMPRESA"), EmpresaAtual()}});
    if (conta.isNull())
        return false;
    AdrockSpinEdit2->setText(conta.toString());
    return AdrockSpinEdit2Exit();
}

} // namespace kf::payables::cheques
