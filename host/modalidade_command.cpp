// kepra-host titulo-pagar modalidade (modalidade_command.h). The payables
// layer is linked into the host, as for titulo-pagar. The row goes through
// the payable list, its detail's modality tab and the modality window, as a
// user adds one: the tab's update object writes it with every value bound,
// in one unit of work.
#include "host/modalidade_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/util/conversion_error.h"
#include "host/host_connection.h"
#include "payables/modalidade_consultas.h"
#include "payables/modalidade_janela.h"
#include "payables/modalidade_aba_detalhe.h"
#include "payables/modality/banco_boleto.h"
#include "payables/modality/chave_pix.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <exception>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host titulo-pagar modalidade --chave K --banco B --modalidade M\n"
    "         [--linha X | --codigo-barras X] [--blocos B1,B2,B3,B4] [--pix TIPO:CHAVE]\n"
    "         [--atualiza-fornecedor]\n"
    "         [CAMPO=valor ...]\n";

struct Pedido {
    qint64 chave = 0;
    int banco = 0;
    QString modalidade;
    QString codigo;
    bool linha = false;
    QString tipoChave, chavePix;  // --pix: TIPO_CHAVE code and key, typed on the bank's PIX group
    QStringList blocos;  // --blocos: the four blocks of a bills-and-tributes line
    QStringList pares;
    bool atualizaFornecedor = false;  // "&Atualizar Fornecedor" pressed before "&Grava"
};

bool lePedido(const QStringList& args, Pedido& p)
{
    QHash<QString, QString> o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--atualiza-fornecedor")
            p.atualizaFornecedor = true;
        else if (a.startsWith(QLatin1String("--")) && i + 1 < args.size())
            o.insert(a.mid(2), args[++i]);
        else if (a.contains(QLatin1Char('=')))
            p.pares << a;
        else
            return false;
    }
    const QStringList conhecidas{"chave", "banco", "modalidade", "linha", "codigo-barras", "pix", "blocos"};
    for (auto it = o.cbegin(); it != o.cend(); ++it)
        if (!conhecidas.contains(it.key()))
            return false;
    bool okChave = false, okBanco = false;
    p.chave = o.value(QStringLiteral("chave")).toLongLong(&okChave);
    p.banco = o.value(QStringLiteral("banco")).toInt(&okBanco);
    p.modalidade = o.value(QStringLiteral("modalidade"));
    if (o.contains(QStringLiteral("linha")) && o.contains(QStringLiteral("codigo-barras")))
        return false;
    p.linha = o.contains(QStringLiteral("linha"));
    p.codigo = p.linha ? o.value(QStringLiteral("linha")) : o.value(QStringLiteral("codigo-barras"));
    if (o.contains(QStringLiteral("pix"))) {
        const QString pix = o.value(QStringLiteral("pix"));
        p.tipoChave = pix.section(u':', 0, 0);
        p.chavePix = pix.section(u':', 1);
        if (!pix.contains(u':') || payables::modality::IndiceDoTipoChave(p.tipoChave) < 0)
            return false;
    }
    if (o.contains(QStringLiteral("blocos"))) {
        p.blocos = o.value(QStringLiteral("blocos")).split(u',');
        if (p.blocos.size() != 4)
            return false;
    }
    return okChave && okBanco && !p.modalidade.isEmpty();
}

void escolheForma(payables::TF_Titulo_Pagar_Detalhe_Modalidade& janela, const Pedido& p)
{
    QComboBox* formas = janela.formaLancamento(p.banco);
    if (!formas)
        throw Error(QStringLiteral("A janela de modalidades não tem a aba do banco %1!").arg(p.banco));
    // Banks 41, 422, 637 and 756 list the paying bank's modalities by code.
    if (const int i = formas->findData(p.modalidade); i >= 0) {
        formas->setCurrentIndex(i);
        janela.FormaLancamentoChange(p.banco);
        return;
    }
    for (const auto& item : payables::FormasLancamento(p.banco, janela.leiaute_pagfor))
        if (p.modalidade == QLatin1String(item.modalidade)) {
            formas->setCurrentText(QCoreApplication::translate("kf::payables::Modalidade", item.legenda));
            janela.FormaLancamentoChange(p.banco);
            return;
        }
    throw Error(QStringLiteral("A modalidade %1 não está na lista do banco %2!").arg(p.modalidade).arg(p.banco));
}

// The key type clicked on the bank's PIX group, the key typed and the memo
// left: the memo's own check refuses a malformed key.
void digitaChavePix(payables::TF_Titulo_Pagar_Detalhe_Modalidade& janela, const Pedido& p)
{
    if (p.tipoChave.isEmpty())
        return;
    const payables::modality::GrupoPix* g = payables::modality::GrupoPixDoBanco(p.banco);
    QWidget* grupo = g ? janela.findChild<QWidget*>(QString::fromLatin1(g->grupoTipo)) : nullptr;
    auto* memo = g ? janela.findChild<QLineEdit*>(QString::fromLatin1(g->memoChave)) : nullptr;
    const auto botoes = grupo ? grupo->findChildren<QRadioButton*>() : QList<QRadioButton*>{};
    const int indice = payables::modality::IndiceDoTipoChave(p.tipoChave);
    if (!memo || indice >= botoes.size())
        throw Error(QStringLiteral("A aba do banco %1 não tem chave PIX!").arg(p.banco));
    botoes[indice]->setChecked(true);
    janela.TipoChavePixClick(p.banco);
    memo->setText(p.chavePix);
    janela.ChavePixExit(p.banco);
}

void digitaCodigo(payables::TF_Titulo_Pagar_Detalhe_Modalidade& janela, db::Dataset& linha, const Pedido& p)
{
    if (p.codigo.isEmpty())
        return;
    if (linha.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).IsNull()) {
        // The bank's standard bar-code type, as the boleto bank's exit gives it.
        if (const qint64 tipo = payables::modality::BuscaTipoCodBarPadrao(p.banco); tipo > 0)
            linha.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(tipo);
    }
    janela.linhaDigitavel(p.banco)->setChecked(p.linha);
    janela.codigoBarra(p.banco)->setText(p.codigo);
    janela.CodigoBarraExit(p.banco);
    if (!p.linha)
        janela.CodigoBarraEnter(p.banco);
}

// The bank's bills-and-tributes sub-tab at "Linha Digitável", the four
// blocks typed and each left in turn: the last one puts the code together.
void digitaBlocos(payables::TF_Titulo_Pagar_Detalhe_Modalidade& janela, const Pedido& p)
{
    if (p.blocos.isEmpty())
        return;
    QWidget* grupo = janela.grupoLeiauteTributo(p.banco);
    const auto botoes = grupo ? grupo->findChildren<QRadioButton*>() : QList<QRadioButton*>{};
    if (botoes.size() < 2)
        throw Error(QStringLiteral("A aba do banco %1 não tem linha digitável de contas e tributos!").arg(p.banco));
    botoes[static_cast<int>(payables::TipoLeiaute::LinhaDigitavel)]->click();
    for (int i = 1; i <= 4; ++i) {
        janela.blocoTributo(p.banco, i)->setText(p.blocos[i - 1].trimmed());
        janela.BlocoTributoExit(p.banco, i);
    }
}

// In the window shown on the new row: the bank typed and left, the entry
// form chosen, the fields typed, the key and the code entered, "&Atualizar
// Fornecedor" when asked, "&Grava".
void preencheJanela(payables::TF_Titulo_Pagar_Detalhe_Modalidade& janela, db::Query& linha, const Pedido& p,
                    QString& chave)
{
    chave = linha.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).AsString();
    janela.DBEdit2->setText(QString::number(p.banco));
    janela.DBEdit2Exit();
    escolheForma(janela, p);
    for (const QString& par : p.pares) {
        const QString campo = par.section(u'=', 0, 0).trimmed().toUpper();
        db::Field* f = linha.FindField(campo);
        if (!f)
            throw Error(QStringLiteral("Campo desconhecido: %1").arg(campo));
        f->SetValue(par.section(u'=', 1));
    }
    digitaChavePix(janela, p);
    digitaCodigo(janela, linha, p);
    digitaBlocos(janela, p);
    // The question is answered as the batch answers it (KF_BATCH_ANSWERS, Yes first).
    if (p.atualizaFornecedor)
        janela.B_AtualizaCadFornClick();
    janela.B_GravaClick(janela.B_Grava);
}

// As a user adds a row: the payable list on the title, its detail's
// modality tab entered, "Ad&iciona" (a new row with its defaults, the window
// shown on it), the bank typed and left, the entry form chosen, the fields
// typed, the code entered, "&Grava" (checks, post, apply, commit).
int executa(const Pedido& p, QTextStream& out)
{
    payables::InstalaAbaModalidade();
    auto* lista = forms::CreateForm<payables::TF_Titulo_Pagar>();
    struct Libera {
        payables::TF_Titulo_Pagar* lista;
        ~Libera() { lista->Free(); }
    } libera{lista};
    db::Query* titulo = lista->Q_TituloPagar;
    titulo->Close();
    titulo->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(p.chave);
    titulo->Open();
    if (titulo->IsEmpty())
        throw Error(QStringLiteral("Título %1 não encontrado").arg(p.chave));
    payables::AbaModalidadePagar* aba = payables::AbaModalidadeDe(*lista->F_Titulo_Pagar_Detalhe);
    aba->AbreModalidades();
    if (!aba->SpeedButton1->isEnabled())
        throw Error(QStringLiteral("O título %1 não tem valor a lançar em modalidades!").arg(p.chave));

    // The window is modal: a zero-delay timer plays the user in it once it is
    // up. A failure is carried out of the event loop and raised after it; a
    // window left open (a refusal) drops its row and closes.
    QString chave;
    std::exception_ptr falha;
    QTimer::singleShot(0, qApp, [&] {
        auto* janela = qobject_cast<payables::TF_Titulo_Pagar_Detalhe_Modalidade*>(QApplication::activeModalWidget());
        if (!janela) {
            falha = std::make_exception_ptr(Error(QStringLiteral("A janela de modalidades não foi mostrada!")));
            return;
        }
        try {
            preencheJanela(*janela, aba->Linhas.Q_Titulo_Modalidade, p, chave);
        } catch (...) {
            falha = std::current_exception();
        }
        if (janela->isVisible()) {
            janela->Cancela();
            janela->SetModalResult(mrCancel);
        }
    });
    aba->SpeedButton1Click();
    if (falha)
        std::rethrow_exception(falha);

    db::Query gravada;
    gravada.SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = :ID"));
    gravada.ParamByName(QStringLiteral("ID")).SetValue(chave);
    gravada.Open();
    if (gravada.IsEmpty())
        throw Error(QStringLiteral("A modalidade não foi gravada!"));
    out << chave << Qt::endl;
    for (const QString& nome : gravada.FieldNames())
        if (!gravada.FieldByName(nome).IsNull())
            out << nome << u'=' << gravada.FieldByName(nome).AsString() << Qt::endl;
    return 0;
}

} // namespace

int runModalidadeCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Pedido p;
    if (!lePedido(args, p)) {
        err << kUso;
        return 2;
    }
    try {
        Conn conn = connect("");
        // The title's company is the session's, as the list opens it.
        scalar(conn.get(),
               "SELECT kepra.pkg_kepra__set_empresa(coalesce((SELECT codigo_empresa FROM kepra_fin.titulo_pagar "
               "WHERE sequencial_titulo_pagar = $1::numeric), 0))",
               {std::to_string(p.chave)});
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        try {
            codigo = executa(p, out);
        } catch (const Abort&) {
            codigo = 1; // the refusal's message is on standard error
        } catch (...) {
            database.attachHandle(nullptr);
            throw;
        }
        database.attachHandle(nullptr);
        return codigo;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const ConversionError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    return 1;
}

} // namespace kf::host
