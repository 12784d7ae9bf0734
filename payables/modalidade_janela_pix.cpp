// The PIX key groups of the modality window's bank tabs (Itaú, Bradesco,
// Sofisa, Banrisul): the key-type group sets the memo's length, the memo
// filters what is typed and checks the key when left, Itaú empties the key on
// a type change, Banrisul switches its supplier bank data. The rules are
// payables/modality/chave_pix.h; this file only wires them to the controls.
//
// Decisions a reader might question:
// - The controls of every tab are wired, but only the tab of the row's bank
//   writes TIPO_CHAVE and CHAVE_PIX: a hidden tab never changes the row.
// - A refused key keeps the focus and stops the handler (silent abort), as
//   the boleto code edit does.
#include "payables/modalidade_janela.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "payables/modality/chave_pix.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace kf::payables {

using namespace modality;

namespace {
QList<QRadioButton*> botoesDoGrupo(QWidget* grupo)
{
    return grupo ? grupo->findChildren<QRadioButton*>() : QList<QRadioButton*>{};
}
} // namespace

QWidget* TF_Titulo_Pagar_Detalhe_Modalidade::grupoTipoChave(int banco) const
{
    const GrupoPix* g = GrupoPixDoBanco(banco);
    return g ? findChild<QWidget*>(QString::fromLatin1(g->grupoTipo)) : nullptr;
}

QLineEdit* TF_Titulo_Pagar_Detalhe_Modalidade::memoChavePix(int banco) const
{
    const GrupoPix* g = GrupoPixDoBanco(banco);
    return g ? findChild<QLineEdit*>(QString::fromLatin1(g->memoChave)) : nullptr;
}

int TF_Titulo_Pagar_Detalhe_Modalidade::IndiceTipoChavePix(int banco) const
{
    const auto botoes = botoesDoGrupo(grupoTipoChave(banco));
    for (int i = 0; i < botoes.size(); ++i)
        if (botoes[i]->isChecked())
            return i;
    return kSemTipoChave;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ligaChavesPix()
{
    for (const GrupoPix& g : GruposPix()) {
        const int banco = g.banco;
        // Its keys reach eventFilter through the form's filter of every key.
        if (QLineEdit* memo = memoChavePix(banco))
            memo->setMaxLength(TamanhoMaximoChavePix(kSemTipoChave));
        for (QRadioButton* b : botoesDoGrupo(grupoTipoChave(banco)))
            connect(b, &QRadioButton::clicked, this, [this, banco] { guarded([&] { TipoChavePixClick(banco); }); });
    }
    // Banrisul's button among the bank data it switches.
    if (QWidget* pnl = findChild<QWidget*>(QStringLiteral("tabBanrisul"))) {
        auto* botao = new QToolButton(pnl);
        botao->setObjectName(QString::fromLatin1(kBotaoBancoBanrisul));
        if (pnl->layout())
            pnl->layout()->addWidget(botao);
    }
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::linhaDoBanco(int banco) const
{
    return MainTable && MainTable->Active() && bancoDaLinha() == banco;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ajustaChavePix(int banco)
{
    const GrupoPix* g = GrupoPixDoBanco(banco);
    if (!g)
        return;
    const int indice = IndiceTipoChavePix(banco);
    if (QLineEdit* memo = memoChavePix(banco))
        memo->setMaxLength(TamanhoMaximoChavePix(indice));
    if (!g->alternaDadosBancarios)
        return;
    QWidget* grupo = grupoTipoChave(banco);
    const bool editaveis = DadosBancariosBanrisulEditaveis(grupo && grupo->isEnabled(), indice);
    for (const char* nome : kDadosBancariosBanrisul)
        if (auto* e = findChild<QLineEdit*>(QString::fromLatin1(nome)))
            e->setReadOnly(!editaveis);
    if (auto* b = findChild<QToolButton*>(QString::fromLatin1(kBotaoBancoBanrisul)))
        b->setEnabled(editaveis);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChavePixClick(int banco)
{
    const GrupoPix* g = GrupoPixDoBanco(banco);
    if (!g)
        return;
    ajustaChavePix(banco);
    QLineEdit* memo = memoChavePix(banco);
    if (g->trocaTipoEsvaziaChave && memo)
        memo->clear();
    if (!linhaDoBanco(banco))
        return;
    escreve(QStringLiteral("TIPO_CHAVE"), CodigoDoTipoChave(IndiceTipoChavePix(banco)));
    if (g->trocaTipoEsvaziaChave)
        escreve(QStringLiteral("CHAVE_PIX"), QString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChavePixExit(int banco)
{
    QLineEdit* memo = memoChavePix(banco);
    if (!memo)
        return;
    if (const auto recusa = RecusaChavePix(IndiceTipoChavePix(banco), memo->text())) {
        MessageDlg(*recusa, MsgType::Error, mbOK);
        memo->setFocus();
        SilentAbort();
    }
    memo->setText(ChavePixNormalizada(memo->text()));
    if (linhaDoBanco(banco))
        escreve(QStringLiteral("CHAVE_PIX"), memo->text());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraChavePix()
{
    const int banco = bancoDaLinha();
    const GrupoPix* g = GrupoPixDoBanco(banco);
    if (!g)
        return;
    const int indice = IndiceDoTipoChave(MainTable->FieldByName(QStringLiteral("TIPO_CHAVE")).AsString());
    const auto botoes = botoesDoGrupo(grupoTipoChave(banco));
    for (int i = 0; i < botoes.size(); ++i) {
        // Unchecking the checked button of an exclusive group needs exclusivity off.
        botoes[i]->setAutoExclusive(false);
        botoes[i]->setChecked(i == indice);
        botoes[i]->setAutoExclusive(true);
    }
    if (QLineEdit* memo = memoChavePix(banco)) {
        memo->setMaxLength(TamanhoMaximoChavePix(kChaveEmail));  // the longest: the stored key shows whole
        memo->setText(MainTable->FieldByName(QStringLiteral("CHAVE_PIX")).AsString());
    }
    ajustaChavePix(banco);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::filtroChavePix(QObject* watched, QEvent* event)
{
    for (const GrupoPix& g : GruposPix()) {
        QLineEdit* memo = memoChavePix(g.banco);
        if (!memo || watched != memo)
            continue;
        if (event->type() == QEvent::FocusOut) {
            // A message box or another window taking the focus is not leaving the memo.
            const Qt::FocusReason razao = static_cast<QFocusEvent*>(event)->reason();
            if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
                guarded([&] { ChavePixExit(g.banco); });
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(event);
        const QChar c = tecla->key() == Qt::Key_Backspace ? kBackspace
                        : tecla->text().isEmpty()         ? QChar()
                                                          : tecla->text().at(0);
        if (c.isNull() || (c.category() == QChar::Other_Control && c != kBackspace))
            return false;  // moving keys and the like pass
        const TeclaChavePix r = FiltraTeclaChavePix(IndiceTipoChavePix(g.banco), memo->text(), c);
        if (!r.aceita)
            return true;
        if (r.texto != memo->text()) {
            memo->setText(r.texto);
            memo->end(false);
        }
        return false;
    }
    return false;
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::ChecaChavePix()
{
    if (!MainTable || !MainTable->Active())
        return true;
    const auto recusa =
        RecusaChavePix(IndiceDoTipoChave(MainTable->FieldByName(QStringLiteral("TIPO_CHAVE")).AsString()),
                       MainTable->FieldByName(QStringLiteral("CHAVE_PIX")).AsString());
    if (!recusa)
        return true;
    MessageDlg(*recusa, MsgType::Error, mbOK);
    return false;
}

} // namespace kf::payables
