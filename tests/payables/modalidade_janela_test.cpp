// The payment-modality window on a real database, offscreen, with the
// message fake: the bank's tab alone, the layout of the Banco do Brasil
// boleto sub-tab, a typeable line checked and split into the row on leaving
// the edit (amount exact), a line with a wrong general digit refused with the
// row untouched, Enter on a bar code, "!" ignored, an entry form chosen; the
// bar-code field grid (bound values, typed values copied back, the kind of
// layout, kept without a type); the tab of bank 237 by its layout; the
// Banrisul PIX saves; the showing's PIX clears and favoured-party locks;
// the supplier's PIX key; a new row's payee following the favoured panels;
// the PIX key memos (filter, exit check, upper case, Itaú's emptying,
// Banrisul's bank data) and the save's same key check; the reader's lines;
// the reader's lights and labels and a Bradesco "CNAB 240" line through a
// pseudo-terminal; the Bradesco CNAB 240 layout group's grid; every boleto
// code edit's typing limit.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "db_fixture.h"
#include "payables/codigo_barras_boleto.h"
#include "payables/modalidade_janela.h"
#include "payables/modality/leitor_codbar.h"
#include "core/serial/lampada_porta.h"
#include "core/serial/porta_serial.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

using namespace kf;
using namespace kf::payables;

namespace {

const QString kCodigo = QStringLiteral("00191999900000600000500940144816060680935031");
const QString kLinha = QStringLiteral("00190500954014481606906809350314199990000060000");

class ModalidadeJanelaTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil'), (341, 'Itaú');
          INSERT INTO kepra_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
            VALUES (7, 1, 'Boleto BB', 1);
          INSERT INTO kepra_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem,
                                               nome_campo, descricao, posicao, tamanho, tipo)
            VALUES (1, 7, 1, 1, 'FATOR_VENCIMENTO', 'Fator', 6, 4, 0),
                   (2, 7, 1, 2, 'VALOR_DOCUMENTO', 'Valor', 10, 10, 0),
                   (3, 7, 1, 1, 'VALOR_DOCUMENTO', 'Valor', 38, 10, 1),
                   (4, 7, 1, 2, 'CAMPO_LIVRE', 'Campo livre', 5, 5, 1),
                   (5, 7, 1, 3, 'CAMPO_LIVRE', 'Campo livre (2)', 11, 10, 1),
                   (6, 7, 1, 4, 'CAMPO_LIVRE', 'Campo livre (3)', 22, 10, 1);
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo)
            VALUES (10, 1, 1, 'T-10');
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
              modalidade_pagamento, codigo_banco_modalidade, codigo_banco_fornecedor, codigo_banco, valor,
              valor_documento, campo_livre, id_tipo_codbar)
            VALUES (10, 501, '31', 1, 1, 1, 600.00, 1.00, 'antigo', 7);
        )");
        linha_ = std::make_unique<db::Query>();
        linha_->SetSQLText(QStringLiteral(
            "SELECT * FROM kepra_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 501"));
        linha_->SetCachedUpdates(true);  // nothing is applied: the test reads the row in edit
        linha_->Open();
        linha_->Edit();
        janela_ = std::make_unique<TF_Titulo_Pagar_Detalhe_Modalidade>();
        janela_->MainTable = linha_.get();
        janela_->MostraTabBanco();
        janela_->AjustaAbasModalidade();
    }
    void TearDown() override
    {
        janela_.reset();
        linha_.reset();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    QString coluna(const char* nome) { return linha_->FieldByName(QString::fromLatin1(nome)).AsString(); }
    // Runs a handler as the event loop would, telling whether it aborted.
    template <class F> bool abortou(F f)
    {
        try {
            f();
        } catch (const Abort&) {
            return true;
        }
        return false;
    }

    RecordingMessageService mensagens_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<db::Query> linha_;
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Modalidade> janela_;
};

} // namespace

TEST_F(ModalidadeJanelaTest, SoAAbaDoBancoEOBoletoNoSeuLugar)
{
    QTabWidget* abas = janela_->PageControl1;
    EXPECT_TRUE(abas->isTabVisible(abas->indexOf(janela_->findChild<QWidget*>("TabBrasil"))));
    EXPECT_FALSE(abas->isTabVisible(abas->indexOf(janela_->findChild<QWidget*>("TabItau"))));
    auto* paginas = janela_->findChild<QTabWidget*>("pgFormaLancBB");
    ASSERT_NE(paginas, nullptr);
    EXPECT_EQ(paginas->currentWidget()->objectName(), QStringLiteral("TabDupBancariaBB"));
    EXPECT_FALSE(paginas->isTabVisible(paginas->indexOf(janela_->findChild<QWidget*>("TabTributoBB"))));
    EXPECT_FALSE(janela_->findChild<QWidget*>("rgTipoServicoDupBB")->isEnabled());
    EXPECT_EQ(janela_->codigoBarra(1)->maxLength(), 47);
}

// Every boleto tab's plain code edit takes at most 47 characters of typing.
TEST_F(ModalidadeJanelaTest, LimiteDeDigitacaoDosCodigosDeBoleto)
{
    for (const char* nome : {"ed_Codigo_Barra", "edtCodBarHSBC", "edtCodBarBB", "edtCodBarReal", "edtCodBarUnb",
                             "edtCodBarCtb", "edtCodBarItau", "edtCodBarSantander", "edtCodBarBradesco",
                             "EdtCodBarraSicoob", "edtSofisaCodBarraTT", "edtBanrisulCodBarraTT", "edtSafraCodBarraTT"}) {
        auto* e = janela_->findChild<QLineEdit*>(QString::fromLatin1(nome));
        ASSERT_NE(e, nullptr) << nome;
        EXPECT_EQ(e->maxLength(), 47) << nome;
    }
}

TEST_F(ModalidadeJanelaTest, LinhaConferidaESeparadaAoSair)
{
    janela_->linhaDigitavel(1)->setChecked(true);
    janela_->codigoBarra(1)->setText(kLinha);
    EXPECT_FALSE(abortou([&] { janela_->CodigoBarraExit(1); }));
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_EQ(linha_->FieldByName("VALOR_DOCUMENTO").AsCents(), 60000);
    EXPECT_EQ(coluna("CAMPO_LIVRE"), kCodigo.mid(19, 25));

    // Position 33 wrong: refused, the row keeps what it had.
    QString errada = kLinha;
    errada[32] = u'5';
    janela_->codigoBarra(1)->setText(errada);
    linha_->FieldByName("CAMPO_LIVRE").SetValue(QStringLiteral("antigo"));
    EXPECT_TRUE(abortou([&] { janela_->CodigoBarraExit(1); }));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, mensagens_codigo::linhaIncorreta());
    EXPECT_EQ(mensagens_.shown[0].type, MsgType::Error);
    EXPECT_EQ(coluna("CAMPO_LIVRE"), QStringLiteral("antigo"));
}

TEST_F(ModalidadeJanelaTest, EnterSeparaOCodigoDeBarras)
{
    QLineEdit* edit = janela_->codigoBarra(1);
    edit->setText(QStringLiteral("!"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    EXPECT_EQ(linha_->FieldByName("VALOR_DOCUMENTO").AsCents(), 100);

    edit->setText(kCodigo);
    QCoreApplication::sendEvent(edit, &enter);
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_EQ(linha_->FieldByName("VALOR_DOCUMENTO").AsCents(), 60000);
    EXPECT_EQ(coluna("FATOR_VENCIMENTO"), QStringLiteral("9999"));

    // Leaving at "Código de Barra" checks without splitting: a short code is refused.
    edit->setText(kCodigo.left(43));
    EXPECT_TRUE(abortou([&] { janela_->CodigoBarraExit(1); }));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, mensagens_codigo::quantidadeCodigo());
}

TEST_F(ModalidadeJanelaTest, FormaDeLancamentoEscreveEAjusta)
{
    QComboBox* formas = janela_->formaLancamento(1);
    // Banco do Brasil's list takes no typing; Itaú's does.
    for (int banco : {1, 341}) {
        QComboBox* lista = janela_->formaLancamento(banco);
        lista->setCurrentIndex(0);
        QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(lista, &baixo);
        EXPECT_EQ(lista->currentIndex(), banco == 1 ? 0 : 1) << banco;
    }
    formas->setCurrentText(QStringLiteral("Tributo - DARF Simples"));
    janela_->FormaLancamentoChange(1);
    EXPECT_EQ(coluna("MODALIDADE_PAGAMENTO"), QStringLiteral("18"));
    EXPECT_EQ(coluna("DESCRICAO_MODALIDADE"), QStringLiteral("Tributo - DARF Simples"));
    auto* paginas = janela_->findChild<QTabWidget*>("pgFormaLancBB");
    EXPECT_EQ(paginas->currentWidget()->objectName(), QStringLiteral("TabTributoBB"));
    EXPECT_FALSE(janela_->findChild<QWidget*>("pnlReceitaTributoBB")->isHidden());
    EXPECT_TRUE(janela_->findChild<QWidget*>("pnlIeTributoBB")->isHidden());
}

namespace {
// A title of 1,000.00 whose row of 600.00 is the one being changed.
ContextoModalidade tituloDeMilComEstaLinhaDeSeiscentos()
{
    ContextoModalidade contexto;
    contexto.valorLiquidoTitulo = contexto.valorTitulo = contexto.valorAbertoTitulo = 100000;
    contexto.valorAtualizadoTitulo = 100000;
    contexto.totalMenosBaixada = 60000;
    contexto.valorAntigo = 60000;
    return contexto;
}
} // namespace

TEST_F(ModalidadeJanelaTest, GravaConfereOValorDoTitulo)
{
    // A title of 1,000.00 with this row of 600.00 being changed: up to 1,000.00 passes.
    const ContextoModalidade contexto = tituloDeMilComEstaLinhaDeSeiscentos();
    // The field grid would copy the boleto's value back into the row.
    janela_->Grade().Fecha();
    linha_->FieldByName("VALOR_DOCUMENTO").Clear();
    linha_->FieldByName("VALOR").SetValue(QStringLiteral("1000.01"));
    EXPECT_TRUE(abortou([&] { janela_->Grava(contexto); }));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"));
    EXPECT_EQ(mensagens_.shown[0].type, MsgType::Warning);
    EXPECT_EQ(linha_->State(), db::DataSetState::Edit);
    // The refusal points at the value.
    ASSERT_NE(janela_->focusWidget(), nullptr);
    EXPECT_EQ(janela_->focusWidget()->objectName(), QStringLiteral("DBEditValor"));

    linha_->FieldByName("VALOR").SetValue(QStringLiteral("1000.00"));
    linha_->FieldByName("TIPO_CONTA").SetValue(QStringLiteral("1"));
    EXPECT_FALSE(abortou([&] { janela_->Grava(contexto); }));
    EXPECT_EQ(linha_->State(), db::DataSetState::Browse);
    EXPECT_EQ(linha_->FieldByName("VALOR").AsCents(), 100000);
}

// HSBC's same-bank and other-bank modalities compare the payee's own bank
// column with the modality's, not the modality's bank with itself.
TEST_F(ModalidadeJanelaTest, HsbcComparaOBancoDoFornecedor)
{
    const ContextoModalidade contexto = tituloDeMilComEstaLinhaDeSeiscentos();
    janela_->Grade().Fecha();
    const QString mesmo = QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco");
    const QString outro =
        QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes");
    const struct {
        const char* modalidade;
        int fornecedor;
        QString mensagem;  // empty: saved
    } casos[] = {{"01", 399, {}}, {"01", 237, mesmo}, {"03", 399, outro}, {"03", 237, {}}};
    for (const auto& c : casos) {
        if (linha_->State() != db::DataSetState::Edit)
            linha_->Edit();
        mensagens_.shown.clear();
        linha_->FieldByName("VALOR_DOCUMENTO").Clear();
        linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(399);
        linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(c.fornecedor);
        linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QString::fromLatin1(c.modalidade));
        linha_->FieldByName("FINALIDADE_DOC").SetValue(QStringLiteral("20"));
        const bool parou = abortou([&] { janela_->Grava(contexto); });
        EXPECT_EQ(parou, !c.mensagem.isEmpty()) << c.modalidade << " " << c.fornecedor;
        if (c.mensagem.isEmpty())
            continue;
        ASSERT_EQ(mensagens_.shown.size(), 1u) << c.modalidade << " " << c.fornecedor;
        EXPECT_EQ(mensagens_.shown[0].text, c.mensagem);
        EXPECT_EQ(mensagens_.shown[0].type, MsgType::Warning);
    }
}

// The payee's bank is the one the user entered: saving never reads it from
// the boleto's code, so a Bradesco boleto without the payee's bank gets no
// account digits, and a Santander boleto is not spared the value check.
TEST_F(ModalidadeJanelaTest, GravaNaoTiraOBancoDoFornecedorDoCodigo)
{
    const ContextoModalidade contexto = tituloDeMilComEstaLinhaDeSeiscentos();
    janela_->Grade().Fecha();
    janela_->leiaute_pagfor.clear();
    const QString valorDoBoleto = QStringLiteral(
        "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!");
    const struct {
        int bancoModalidade;
        const char* codigo;
        const char* linha;
        const char* valorDocumento;  // nullptr: none
        const char* fornecedor;      // the payee's bank the user left; empty: none
        QString mensagem;            // empty: saved
        const char* digitos;         // agency and account digits after the save
    } casos[] = {
        {237, "23791999900000600000500940144816060680935031", nullptr, nullptr, "", {}, "/"},
        {237, nullptr, "23790500954014481606906809350314199990000060000", nullptr, "", {}, "/"},
        {237, "23791999900000600000500940144816060680935031", nullptr, nullptr, "237", {}, "0/0"},
        {1, "34191999900000600000500940144816060680935031", nullptr, nullptr, "", {}, "/"},
        {1, nullptr, "10490500954014481606906809350314199990000060000", nullptr, "", {}, "/"},
        {1, "03391999900000600000500940144816060680935031", nullptr, "1.00", "", valorDoBoleto, "/"},
        {1, "03391999900000600000500940144816060680935031", nullptr, "1.00", "33", {}, "/"},
    };
    for (const auto& c : casos) {
        const std::string caso = std::to_string(c.bancoModalidade) + " " + (c.codigo ? c.codigo : c.linha) + " "
                                 + c.fornecedor;
        if (linha_->State() != db::DataSetState::Edit)
            linha_->Edit();
        mensagens_.shown.clear();
        const auto valor = [](const char* v) { return v && *v ? QVariant(QString::fromLatin1(v)) : QVariant(); };
        linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(c.bancoModalidade);
        linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("31"));
        linha_->FieldByName("VALOR_DOCUMENTO").SetValue(valor(c.valorDocumento));
        linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(valor(c.fornecedor));
        for (const char* vazia : {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                                  "DIGITO_CONTA_FORNECEDOR"})
            linha_->FieldByName(QString::fromLatin1(vazia)).Clear();
        linha_->FieldByName("CODIGO_BARRA_BOLETO").SetValue(valor(c.codigo));
        linha_->FieldByName("LINHA_DIGITAVEL_BOLETO").SetValue(valor(c.linha));
        const bool parou = abortou([&] { janela_->Grava(contexto); });
        EXPECT_EQ(parou, !c.mensagem.isEmpty()) << caso;
        EXPECT_EQ(coluna("CODIGO_BANCO_FORNECEDOR"), QString::fromLatin1(c.fornecedor)) << caso;
        EXPECT_EQ(coluna("DIGITO_AGENCIA_FORNECEDOR") + u'/' + coluna("DIGITO_CONTA_FORNECEDOR"),
                  QString::fromLatin1(c.digitos))
            << caso;
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(mensagens_.shown.empty()) << caso;
            continue;
        }
        ASSERT_EQ(mensagens_.shown.size(), 1u) << caso;
        EXPECT_EQ(mensagens_.shown[0].text, c.mensagem);
        EXPECT_EQ(mensagens_.shown[0].type, MsgType::Warning);
    }
}

namespace {
QString valorDaGrade(db::Query& grade, const char* campo)
{
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("NOME_CAMPO").AsString() == QLatin1String(campo))
            return grade.FieldByName("VALOR_CAMPO").AsString();
    return QStringLiteral("<nenhum>");
}
} // namespace

// The field grid shows an empty value as a blank and copies it back on save:
// an empty numeric field saves as empty, not as a conversion failure.
TEST_F(ModalidadeJanelaTest, GravaComCampoNumericoVazioNaGrade)
{
    const ContextoModalidade contexto = tituloDeMilComEstaLinhaDeSeiscentos();
    linha_->FieldByName("VALOR_DOCUMENTO").Clear();
    janela_->MontaGridCamposBoleto();
    db::Query& grade = janela_->Grade().Q_Grid;
    ASSERT_TRUE(grade.Active());
    ASSERT_TRUE(valorDaGrade(grade, "VALOR_DOCUMENTO").trimmed().isEmpty());
    EXPECT_FALSE(abortou([&] { janela_->Grava(contexto); }));
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_EQ(linha_->State(), db::DataSetState::Browse);
    EXPECT_TRUE(linha_->FieldByName("VALOR_DOCUMENTO").IsNull());
}

// The Bradesco CNAB 240 boleto tab's own layout group rebuilds the field
// grid of the kind it stands at and writes its own label.
TEST_F(ModalidadeJanelaTest, GrupoDoBradescoCnab240RefazAGrade)
{
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(237);
    janela_->leiaute_pagfor = QStringLiteral("CNAB 240");
    janela_->MostraTabBanco();
    auto* grupo = janela_->findChild<QWidget*>("rgTipoLayoutBradesco");
    ASSERT_NE(grupo, nullptr);
    const auto botoes = grupo->findChildren<QRadioButton*>();
    ASSERT_EQ(botoes.size(), 2);
    const struct {
        int item;
        int campos;  // the layout of that kind: 4 fields of a line, 2 of a bar code
        const char* rotulo;
    } casos[] = {{1, 4, "Linha Digitável"}, {0, 2, "Código de Barra"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rotulo);
        janela_->Grade().Fecha();
        botoes[c.item]->click();
        db::Query& grade = janela_->Grade().Q_Grid;
        ASSERT_TRUE(grade.Active());
        EXPECT_EQ(grade.RecordCount(), c.campos);
        EXPECT_EQ(janela_->findChild<QLabel*>("lblCodBarBradesco")->text(), QString::fromUtf8(c.rotulo));
    }
}

TEST_F(ModalidadeJanelaTest, GradeDosCamposDoLeiaute)
{
    // A value with a quote reaches the grid as a bound value, never as SQL text.
    linha_->FieldByName("FATOR_VENCIMENTO").SetValue(QStringLiteral("9'9"));
    janela_->MontaGridCamposBoleto();
    db::Query& grade = janela_->Grade().Q_Grid;
    ASSERT_TRUE(grade.Active());
    EXPECT_EQ(grade.RecordCount(), 2);
    EXPECT_EQ(valorDaGrade(grade, "VALOR_DOCUMENTO"), QStringLiteral("1"));
    EXPECT_EQ(valorDaGrade(grade, "FATOR_VENCIMENTO"), QStringLiteral("9'9"));
    EXPECT_FALSE(grade.SQLText().contains(QStringLiteral("9'9")));
    EXPECT_EQ(grade.UpdateObject(), nullptr);

    // Typing a value into the control grid and leaving it writes that column.
    TDBCtrlGrid* controles = janela_->gradeCampos(1);
    QLineEdit* fator = controles->valor(QStringLiteral("FATOR_VENCIMENTO"));
    ASSERT_NE(fator, nullptr);
    EXPECT_EQ(fator->text(), QStringLiteral("9'9"));
    fator->setText(QStringLiteral("1234"));
    Q_EMIT fator->editingFinished();
    EXPECT_EQ(coluna("FATOR_VENCIMENTO"), QStringLiteral("1234"));

    // Every field is copied back before posting.
    ASSERT_TRUE(grade.Locate(QStringLiteral("NOME_CAMPO"), {QStringLiteral("VALOR_DOCUMENTO")}));
    grade.Edit();
    grade.FieldByName("VALOR_CAMPO").SetValue(QStringLiteral("12.5"));
    grade.Post();
    janela_->SetaValorCampoBoleto(true);
    EXPECT_EQ(linha_->FieldByName("VALOR_DOCUMENTO").AsCents(), 1250);
    EXPECT_EQ(coluna("FATOR_VENCIMENTO"), QStringLiteral("1234"));

    // "Linha Digitável" takes the layout of kind 1.
    janela_->linhaDigitavel(1)->setChecked(true);
    EXPECT_EQ(valorDaGrade(grade, "CAMPO_LIVRE"), QStringLiteral("antigo"));
    EXPECT_EQ(valorDaGrade(grade, "FATOR_VENCIMENTO"), QStringLiteral("<nenhum>"));

    // Without a bar-code type the grid keeps what it had.
    linha_->FieldByName("ID_TIPO_CODBAR").Clear();
    janela_->linhaDigitavel(1)->setChecked(false);
    EXPECT_TRUE(grade.Active());
    EXPECT_EQ(valorDaGrade(grade, "CAMPO_LIVRE"), QStringLiteral("antigo"));

    // A browsing row takes nothing from the grid.
    linha_->Cancel();
    janela_->SetaValorCampoBoleto(true);
    EXPECT_EQ(coluna("CAMPO_LIVRE"), QStringLiteral("antigo"));
}

TEST_F(ModalidadeJanelaTest, AbaDoBancoPorCodigoELeiaute)
{
    exec("INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco')");
    const auto visiveis = [&] {
        QStringList nomes;
        for (int i = 0; i < janela_->PageControl1->count(); ++i)
            if (janela_->PageControl1->isTabVisible(i))
                nomes << janela_->PageControl1->widget(i)->objectName();
        return nomes.join(u',');
    };
    struct Caso {
        int banco;
        const char* leiaute;
        const char* abas;
    };
    const Caso casos[] = {{237, "CNAB 240", "TabBradescoCNAB240"}, {237, "", "TabBradesco"},
                          {237, "CNAB 400", "TabBradesco"},         {33, "", "TabSantander"},
                          {999, "", ""},                            {1, "CNAB 240", "TabBrasil"}};
    for (const auto& c : casos) {
        janela_->leiaute_pagfor = QString::fromLatin1(c.leiaute);
        linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(c.banco);
        janela_->MostraTabBanco();
        EXPECT_EQ(visiveis(), QString::fromLatin1(c.abas)) << c.banco << " " << c.leiaute;
    }
    // The layout is kept between displays: a new row keeps it.
    janela_->leiaute_pagfor = QStringLiteral("CNAB 240");
    linha_->Cancel();
    linha_->Insert();
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(237);
    janela_->FormShow();
    EXPECT_EQ(visiveis(), QStringLiteral("TabBradescoCNAB240"));
}

TEST_F(ModalidadeJanelaTest, BanrisulSoGravaPixComTipoEChave)
{
    const ContextoModalidade contexto = tituloDeMilComEstaLinhaDeSeiscentos();
    janela_->Grade().Fecha();
    linha_->FieldByName("VALOR_DOCUMENTO").Clear();
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(41);
    janela_->MostraTabBanco();
    const QString tipoPix = QStringLiteral(
        "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" prenchido! "
        "Por favor verifique");
    const QString chavePix = QStringLiteral(
        "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" prenchido! "
        "Por favor verifique");
    struct Caso {
        const char* modalidade;
        const char* camara;
        const char* tipoChave;
        QString mensagem;  // empty: saved
    };
    const Caso casos[] = {
        {"01", "009", "", QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"")},
        {"45", "009", "", tipoPix},
        {"45", "009", "01", chavePix},
        {"45", "009", "04", chavePix},
        {"45", "009", "05", QString()},
        {"01", "700", "", QString()},
    };
    for (const auto& c : casos) {
        mensagens_.shown.clear();
        if (linha_->State() == db::DataSetState::Browse)
            linha_->Edit();
        linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QString::fromLatin1(c.modalidade));
        linha_->FieldByName("CODIGO_COMPENSACAO").SetValue(QString::fromLatin1(c.camara));
        linha_->FieldByName("TIPO_CHAVE").SetValue(QString::fromLatin1(c.tipoChave));
        linha_->FieldByName("CHAVE_PIX").Clear();
        const bool parou = abortou([&] { janela_->Grava(contexto); });
        EXPECT_EQ(parou, !c.mensagem.isEmpty()) << c.modalidade << " " << c.tipoChave;
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(mensagens_.shown.empty());
            EXPECT_EQ(linha_->State(), db::DataSetState::Browse);
            continue;
        }
        ASSERT_EQ(mensagens_.shown.size(), 1u) << c.modalidade;
        EXPECT_EQ(mensagens_.shown[0].text, c.mensagem);
        EXPECT_EQ(mensagens_.shown[0].caption, QStringLiteral(".:: Opção Não Disponível ::."));
        EXPECT_EQ(linha_->State(), db::DataSetState::Edit);
    }
}

TEST_F(ModalidadeJanelaTest, MostraLimpaPixEFechaOFavorecido)
{
    db::Query titulo;
    titulo.SetSQLText(QStringLiteral("SELECT 7 CODIGO_FAVORECIDO, 1 CODIGO_FORNECEDOR FROM DUAL"));
    titulo.Open();
    janela_->Titulo = &titulo;
    linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("47"));
    linha_->FieldByName("CONTA_CORRENTE_FORNECEDOR").SetValue(QStringLiteral("12345"));
    linha_->FieldByName("TIPO_CHAVE").SetValue(QStringLiteral("03"));
    linha_->FieldByName("CHAVE_PIX").SetValue(QStringLiteral("12345678909"));
    janela_->FormShow();
    // An existing QR-code row loses the account and the key at display.
    EXPECT_TRUE(linha_->FieldByName("CONTA_CORRENTE_FORNECEDOR").IsNull());
    EXPECT_TRUE(linha_->FieldByName("TIPO_CHAVE").IsNull());
    EXPECT_TRUE(linha_->FieldByName("CHAVE_PIX").IsNull());
    // A favoured party on the title: the payee's fields read-only, no supplier update.
    EXPECT_FALSE(janela_->B_AtualizaCadForn->isEnabled());
    auto* conta = janela_->findChild<QLineEdit*>("dbCcFornBB");
    ASSERT_NE(conta, nullptr);
    EXPECT_TRUE(conta->isReadOnly());
    // The supplier's bank as shown: the PIX step cleared it.
    EXPECT_EQ(janela_->NovoCodBanco, 0);
    QStringList passos;
    for (const auto& p : janela_->PassosShow)
        passos << p.nome;
    EXPECT_EQ(passos.size(), 17);

    // A new QR-code row keeps them.
    linha_->Cancel();
    linha_->Insert();
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(1);
    linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("47"));
    linha_->FieldByName("TIPO_CHAVE").SetValue(QStringLiteral("03"));
    linha_->FieldByName("CHAVE_PIX").SetValue(QStringLiteral("12345678909"));
    janela_->FormShow();
    EXPECT_EQ(coluna("CHAVE_PIX"), QStringLiteral("12345678909"));
    janela_->Titulo = nullptr;
}

TEST_F(ModalidadeJanelaTest, PixDoItauTomaAChaveDoFornecedorSoSemAPropria)
{
    exec("INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, tipo_chave, chave_pix) "
         "VALUES (10, 'FORNECEDOR', '02', 'PAGAMENTOS@FORNECEDOR.COM.BR')");
    db::Query titulo;
    titulo.SetSQLText(QStringLiteral("SELECT 10 CODIGO_FORNECEDOR, 0 CODIGO_FAVORECIDO FROM DUAL"));
    titulo.Open();
    janela_->Titulo = &titulo;
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(341);
    linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(237);
    linha_->FieldByName("CONTA_CORRENTE_FORNECEDOR").SetValue(QStringLiteral("56789"));
    linha_->FieldByName("CODIGO_AGENCIA_FORNECEDOR").SetValue(QStringLiteral("1234"));
    janela_->MostraTabBanco();
    QComboBox* formas = janela_->formaLancamento(341);
    formas->setCurrentText(QStringLiteral("PIX TRANSFERÊNCIA"));
    janela_->FormaLancamentoChange(341);
    EXPECT_EQ(coluna("MODALIDADE_PAGAMENTO"), QStringLiteral("45"));
    EXPECT_EQ(coluna("CHAVE_PIX"), QStringLiteral("PAGAMENTOS@FORNECEDOR.COM.BR"));
    EXPECT_EQ(coluna("TIPO_CHAVE"), QStringLiteral("02"));
    auto* paginas = janela_->findChild<QTabWidget*>("pgFormaLancItau");
    EXPECT_EQ(paginas->currentWidget()->objectName(), QStringLiteral("tbPIX"));
    // The payee's bank and account go; the modality's bank stays.
    EXPECT_TRUE(linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull());
    EXPECT_TRUE(linha_->FieldByName("CONTA_CORRENTE_FORNECEDOR").IsNull());
    EXPECT_TRUE(linha_->FieldByName("CODIGO_AGENCIA_FORNECEDOR").IsNull());
    EXPECT_EQ(coluna("CODIGO_BANCO_MODALIDADE"), QStringLiteral("341"));

    // A row with its own key keeps it.
    linha_->FieldByName("CHAVE_PIX").SetValue(QStringLiteral("12345678909"));
    linha_->FieldByName("TIPO_CHAVE").SetValue(QStringLiteral("03"));
    janela_->FormaLancamentoChange(341);
    EXPECT_EQ(coluna("CHAVE_PIX"), QStringLiteral("12345678909"));
    EXPECT_EQ(coluna("TIPO_CHAVE"), QStringLiteral("03"));
    janela_->Titulo = nullptr;
}

TEST_F(ModalidadeJanelaTest, FavorecidoDaLinhaNovaSegueOPainel)
{
    db::Query titulo;
    titulo.SetSQLText(QStringLiteral(
        "SELECT 0 CODIGO_FAVORECIDO, 'FORNECEDOR LTDA' RAZAO_SOCIAL_FORNECEDOR, 'J' TIPO_PESSOA_FORNECEDOR, "
        "'11.222.333/0001-81' CGC_FORNECEDOR FROM DUAL"));
    titulo.Open();
    janela_->Titulo = &titulo;
    linha_->Cancel();
    linha_->Insert();
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(1);
    janela_->FormShow();
    QComboBox* formas = janela_->formaLancamento(1);
    // A credit shows both favoured panels: the supplier is the payee.
    formas->setCurrentText(QStringLiteral("Crédito em Conta Corrente"));
    janela_->FormaLancamentoChange(1);
    EXPECT_EQ(coluna("RAZAO_SOCIAL_FAVORECIDO"), QStringLiteral("FORNECEDOR LTDA"));
    EXPECT_EQ(coluna("CNPJ_CPF_FAVORECIDO"), QStringLiteral("11.222.333/0001-81"));
    // The entry form of a new row sets the person type "F" after the showing took the supplier's.
    EXPECT_EQ(coluna("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
    // A tax hides them: the new row loses its payee.
    formas->setCurrentText(QStringLiteral("Tributo - DARF Normal"));
    janela_->FormaLancamentoChange(1);
    EXPECT_EQ(coluna("MODALIDADE_PAGAMENTO"), QStringLiteral("16"));
    EXPECT_TRUE(linha_->FieldByName("RAZAO_SOCIAL_FAVORECIDO").IsNull());
    EXPECT_TRUE(linha_->FieldByName("CNPJ_CPF_FAVORECIDO").IsNull());
    EXPECT_TRUE(linha_->FieldByName("TIPO_PESSOA_FAVORECIDO").IsNull());
    // An existing row keeps its payee whatever the panels.
    linha_->Cancel();
    linha_->Edit();
    linha_->FieldByName("RAZAO_SOCIAL_FAVORECIDO").SetValue(QStringLiteral("OUTRO"));
    formas->setCurrentText(QStringLiteral("Tributo - DARF Normal"));
    janela_->FormaLancamentoChange(1);
    EXPECT_EQ(coluna("RAZAO_SOCIAL_FAVORECIDO"), QStringLiteral("OUTRO"));
    janela_->Titulo = nullptr;
}

namespace {
// Types `texto` into an edit key by key, as the keyboard would.
void digita(QLineEdit* edit, const QString& texto)
{
    for (QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &tecla);
    }
}
void clica(QWidget* janela, const char* grupo, int indice)
{
    auto* g = janela->findChild<QWidget*>(QString::fromLatin1(grupo));
    ASSERT_NE(g, nullptr) << grupo;
    const auto botoes = g->findChildren<QRadioButton*>();
    ASSERT_LT(indice, botoes.size());
    botoes[indice]->click();
}
const QString kRecusaCpfCnpj = QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
const QString kRecusaEmail = QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
} // namespace

TEST_F(ModalidadeJanelaTest, ChavePixFiltradaConferidaEMaiusculaAoSair)
{
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(341);
    linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("45"));
    janela_->MostraTabBanco();
    auto* memo = janela_->findChild<QLineEdit*>("memoChave");
    ASSERT_NE(memo, nullptr);
    struct Caso {
        int tipo;
        const char* digitado;
        const char* noMemo;  // after typing
        int tamanho;
        const QString* recusa;      // on leaving, or nullptr
        const char* gravado;        // CHAVE_PIX after a passing exit
    };
    const Caso casos[] = {
        {0, "11a9", "+55119", 14, nullptr, "+55119"},
        {0, "1199999000012345", "+5511999990000", 14, nullptr, "+5511999990000"},  // past 14: refused
        {2, "123.456.789-01", "12345678901", 14, nullptr, "12345678901"},
        {2, "123456789012", "123456789012", 14, &kRecusaCpfCnpj, nullptr},
        {1, "fin@kepra.com", "fin@kepra.com", 77, nullptr, "FIN@KEPRA.COM"},
        {1, "fin.kepra.com", "fin.kepra.com", 77, &kRecusaEmail, nullptr},
        {3, "", "", 40, nullptr, ""},
        {3, "abc-def", "abc-def", 40, nullptr, "ABC-DEF"},
    };
    for (const Caso& c : casos) {
        mensagens_.shown.clear();
        linha_->FieldByName("CHAVE_PIX").SetValue(QStringLiteral("antiga"));
        clica(janela_.get(), "cxTipoChave", c.tipo);
        // Itaú empties the key on every type change.
        EXPECT_TRUE(memo->text().isEmpty()) << c.digitado;
        EXPECT_TRUE(coluna("CHAVE_PIX").isEmpty()) << c.digitado;
        EXPECT_EQ(coluna("TIPO_CHAVE"), QStringLiteral("0%1").arg(c.tipo + 1)) << c.digitado;
        EXPECT_EQ(memo->maxLength(), c.tamanho) << c.digitado;
        digita(memo, QString::fromUtf8(c.digitado));
        EXPECT_EQ(memo->text(), QString::fromUtf8(c.noMemo)) << c.digitado;
        EXPECT_EQ(abortou([&] { janela_->ChavePixExit(341); }), c.recusa != nullptr) << c.digitado;
        if (c.recusa) {
            ASSERT_EQ(mensagens_.shown.size(), 1u) << c.digitado;
            EXPECT_EQ(mensagens_.shown[0].text, *c.recusa);
            EXPECT_EQ(memo->text(), QString::fromUtf8(c.noMemo)) << "a refused key stays as typed";
            EXPECT_TRUE(coluna("CHAVE_PIX").isEmpty()) << c.digitado;
        } else {
            EXPECT_TRUE(mensagens_.shown.empty()) << c.digitado;
            EXPECT_EQ(memo->text(), QString::fromUtf8(c.gravado));
            EXPECT_EQ(coluna("CHAVE_PIX"), QString::fromUtf8(c.gravado));
        }
    }

    // A tab other than the row's writes nothing into the row.
    linha_->FieldByName("TIPO_CHAVE").SetValue(QStringLiteral("04"));
    clica(janela_.get(), "cxDBRG_tipo_chave_pix", 1);
    EXPECT_EQ(coluna("TIPO_CHAVE"), QStringLiteral("04"));
    EXPECT_EQ(janela_->findChild<QLineEdit*>("DBM_chave_pix")->maxLength(), 77);

    // A stored key and type show on the tab.
    linha_->FieldByName("TIPO_CHAVE").SetValue(QStringLiteral("02"));
    linha_->FieldByName("CHAVE_PIX").SetValue(QStringLiteral("PAGAR@KEPRA.COM"));
    janela_->MostraTabBanco();
    EXPECT_EQ(janela_->IndiceTipoChavePix(341), 1);
    EXPECT_EQ(memo->text(), QStringLiteral("PAGAR@KEPRA.COM"));
}

TEST_F(ModalidadeJanelaTest, BanrisulDadosBancariosSoSemChave)
{
    auto* banco = janela_->findChild<QLineEdit*>("edtBanrisulBancoFornecedor");
    auto* botao = janela_->findChild<QToolButton*>("btnBanrisulBancoFornecedor");
    ASSERT_NE(banco, nullptr);
    ASSERT_NE(botao, nullptr);
    const std::pair<int, bool> casos[] = {{4, true}, {0, false}, {3, false}, {4, true}};
    for (const auto& [tipo, editaveis] : casos) {
        clica(janela_.get(), "ckb_Banrisul_tipo_chave_pix", tipo);
        EXPECT_EQ(banco->isReadOnly(), !editaveis) << tipo;
        EXPECT_EQ(janela_->findChild<QLineEdit*>("edtBanrisulDigitoContaCorrenteFornecedor")->isReadOnly(), !editaveis);
        EXPECT_EQ(botao->isEnabled(), editaveis) << tipo;
    }
}

TEST_F(ModalidadeJanelaTest, GravarConfereAChaveComAMesmaRegraDoMemo)
{
    const ContextoModalidade contexto = tituloDeMilComEstaLinhaDeSeiscentos();
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(237);
    linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("45"));
    linha_->FieldByName("TIPO_CHAVE").SetValue(QStringLiteral("03"));
    linha_->FieldByName("CHAVE_PIX").SetValue(QStringLiteral("123456789012"));
    EXPECT_FALSE(janela_->ChecaChavePix());
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, kRecusaCpfCnpj);
    janela_->ContextoGravacao = [&] { return contexto; };
    EXPECT_TRUE(abortou([&] { janela_->B_GravaClick(janela_->B_Grava); }));
    EXPECT_EQ(linha_->State(), db::DataSetState::Edit);

    // The save's own check refuses the same key in the same words.
    LinhaModalidade linha = janela_->LinhaAtual();
    const auto recusa = ChecaModalidadeAntesDeGravar(linha, contexto);
    ASSERT_TRUE(recusa.has_value());
    EXPECT_EQ(recusa->mensagem, kRecusaCpfCnpj);

    mensagens_.shown.clear();
    linha_->FieldByName("CHAVE_PIX").SetValue(QStringLiteral("12345678901"));
    EXPECT_TRUE(janela_->ChecaChavePix());
    EXPECT_TRUE(mensagens_.shown.empty());
}

TEST_F(ModalidadeJanelaTest, LeitorPoeALinhaNoCodigoDoBancoDaLinha)
{
    exec("SELECT set_config('kepra.empresa', '1', false)");
    // No reader row for the station: the reader stays closed without a word.
    janela_->AbrirLeitorCodBar();
    ASSERT_NE(janela_->Leitor(), nullptr);
    EXPECT_FALSE(janela_->Leitor()->ComPortLeitor.Connected());
    EXPECT_TRUE(mensagens_.shown.empty());

    // A line lands trimmed and whole in the row's bank's code edit, unchecked.
    const QString longa = kCodigo + QStringLiteral("0000");
    for (const QString& recebida : {kCodigo, longa}) {
        janela_->Leitor()->ComDataPacketLeitorPacket(QStringLiteral("  ") + recebida + QStringLiteral(" "));
        EXPECT_EQ(janela_->codigoBarra(1)->text(), recebida);
    }
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_EQ(coluna("CAMPO_LIVRE"), QStringLiteral("antigo"));

    // No paying bank: the message, no edit touched.
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").Clear();
    janela_->Leitor()->ComDataPacketLeitorPacket(kCodigo);
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, payables::modality::MensagemLeitorSemBanco());
}

// The real window on a pseudo-terminal: every bank page carries its reader
// lights and labels with their starting captions; once the reader opens the
// lights are on and the written labels say so (the fixed captions stay);
// a line for Bradesco "CNAB 240" lands in that tab's boleto edit ("31") or
// its bills edit ("11"), whole and trimmed.
TEST_F(ModalidadeJanelaTest, LuzesDoLeitorNaJanelaEUmaLinhaDoBradescoCnab240)
{
    const struct {
        const char* rotulo;
        const char* antes;
        const char* depois;
    } rotulos[] = {
        {"lblCodBarBrd", "Leitor CodBar desativado", "Leitor CodBar ativado"},
        {"lblCodBarHSBC", "Leitor CodBar", "Leitor CodBar ativado"},
        {"lblCodBarBrasil", "Leitor CodBar", "Leitor CodBar ativado"},
        {"lblCodBarraReal", "Leitor CodBar", "Leitor CodBar ativado"},
        {"lblCodBarraUnb", "Leitor CodBar", "Leitor CodBar ativado"},
        {"lblCodBarraCtb", "Leitor CodBar", "Leitor CodBar ativado"},
        {"lblCodBarraItau", "Leitor CodBar", "Leitor CodBar ativado"},
        {"lblCodBarraSantander", "Leitor CodBar", "Leitor CodBar ativado"},
        {"LblCodBarSicoob", "Leitor CodBar", "Leitor CodBar ativado"},
        {"LblCodBarCtoSicoob", "Leitor CodBar", "Leitor CodBar ativado"},
        {"lblLeitorComLed9", "Leitor CodBar", "Leitor CodBar"},
        {"lblLeitorComLed12", "Leitor CodBar", "Leitor CodBar"},
        {"lblLeitorComLed13", "Leitor CodBar", "Leitor CodBar"},
        {"lblLeitorComLed14", "Leitor CodBar", "Leitor CodBar"},
    };
    // Each light beside the edit it serves, off while the reader is closed.
    const std::pair<const char*, const char*> luzes[] = {
        {"ComLed1", "ed_Codigo_Barra"},         {"ComLed2", "edtCodBarHSBC"},
        {"ComLed3", "edtCodBarBB"},             {"ComLed4", "edtCodBarReal"},
        {"ComLed5", "edtCodBarUnb"},            {"ComLed6", "edtCodBarCtb"},
        {"ComLed7", "edtCodBarItau"},           {"ComLed8", "edtCodBarSantander"},
        {"ComLed9", "edtCodBarBradesco"},       {"ComLed10", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {"ComLed11", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {"ComLed12", "edtSofisaCodBarraTT"},    {"ComLed13", "edtBanrisulCodBarraTT"},
        {"ComLed14", "edtSafraCodBarraTT"},     {"ComLedSicoob", "EdtCodBarraSicoob"},
        {"ComLedCtoSicoob", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
    };
    for (const auto& [luz, edit] : luzes) {
        auto* led = janela_->findChild<serial::TComLed*>(QString::fromLatin1(luz));
        ASSERT_NE(led, nullptr) << luz;
        EXPECT_FALSE(led->State()) << luz;
        auto* e = janela_->findChild<QLineEdit*>(QString::fromLatin1(edit));
        ASSERT_NE(e, nullptr) << edit;
        EXPECT_EQ(led->parentWidget(), e->parentWidget()) << luz;
    }
    for (const auto& r : rotulos) {
        auto* l = janela_->findChild<QLabel*>(QString::fromLatin1(r.rotulo));
        ASSERT_NE(l, nullptr) << r.rotulo;
        EXPECT_EQ(l->text(), QString::fromUtf8(r.antes)) << r.rotulo;
    }

    int master = -1, slave = -1;
    char nome[256];
    ASSERT_EQ(openpty(&master, &slave, nome, nullptr, nullptr), 0);
    exec("SELECT set_config('kepra.empresa', '1', false)");
    exec("INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor, "
         "bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor) "
         "VALUES (1, 'CAIXA07', 'S', '" + std::string(nome) + "', 9600, 8, 1, 'Nenhum', 'Nenhum')");
    qputenv("ClientName", "caixa07");
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(237);
    janela_->leiaute_pagfor = QStringLiteral("CNAB 240");
    janela_->AbrirLeitorCodBar();
    qunsetenv("ClientName");
    ASSERT_TRUE(janela_->Leitor()->ComPortLeitor.Connected());
    EXPECT_TRUE(mensagens_.shown.empty());
    for (const auto& [luz, edit] : luzes)
        EXPECT_TRUE(janela_->findChild<serial::TComLed*>(QString::fromLatin1(luz))->State()) << luz;
    for (const auto& r : rotulos)
        EXPECT_EQ(janela_->findChild<QLabel*>(QString::fromLatin1(r.rotulo))->text(), QString::fromUtf8(r.depois))
            << r.rotulo;

    const QString tributo = QStringLiteral("85800000001234567890123456789012345678901234");
    const struct {
        const char* modalidade;
        const char* edit;
        QString linha;
    } casos[] = {
        {"31", "edtCodBarBradesco", kLinha},
        {"11", "edtCodBarraBradescoCtaTriComCodigoBarra", tributo},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modalidade);
        linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QString::fromLatin1(c.modalidade));
        auto* edit = janela_->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        const QByteArray dados = "  " + c.linha.toLatin1() + " \r\n";
        ASSERT_EQ(::write(master, dados.constData(), size_t(dados.size())), dados.size());
        QElapsedTimer t;
        t.start();
        while (edit->text() != c.linha && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(edit->text(), c.linha);
    }
    EXPECT_TRUE(mensagens_.shown.empty());
    janela_->Leitor()->ComPortLeitor.Close();
    EXPECT_EQ(janela_->findChild<QLabel*>("lblCodBarBrd")->text(), QStringLiteral("Leitor CodBar desativado"));
    ::close(master);
    ::close(slave);
}

TEST_F(ModalidadeJanelaTest, LinhaNovaLimpaPelaModalidadeDepoisDoLeiaute)
{
    using Colunas = std::vector<std::pair<const char*, const char*>>;
    const struct {
        int banco;
        const char* modalidade;
        Colunas antes;
        Colunas depois;
    } casos[] = {
        {41, "10", {{"CODIGO_COMPENSACAO", "700"}},
         {{"CODIGO_COMPENSACAO", "018"}, {"FINALIDADE_TED", "5"}, {"FINALIDADE_DOC", "20"},
          {"COMP_TIPO_SERVICO", "01"}, {"INDICATIVO_FORMA_PAGAMENTO", "01"}}},
        {756, "17", {{"NUMERO_REFERENCIA_TRIBUTO", "123"}}, {{"NUMERO_REFERENCIA_TRIBUTO", ""}}},
        {756, "16", {{"NUMERO_REFERENCIA_TRIBUTO", "123"}}, {{"NUMERO_REFERENCIA_TRIBUTO", "123"}}},
    };
    for (const auto& c : casos) {
        for (bool nova : {true, false}) {
            linha_->Cancel();
            nova ? linha_->Insert() : linha_->Edit();
            linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(c.banco);
            linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QString::fromLatin1(c.modalidade));
            for (auto [nome, valor] : c.antes)
                linha_->FieldByName(QString::fromLatin1(nome)).SetValue(QString::fromLatin1(valor));
            janela_->MostraTabBanco();
            // A stored row keeps what it had.
            for (auto [nome, valor] : nova ? c.depois : c.antes)
                EXPECT_EQ(coluna(nome), QString::fromLatin1(valor)) << c.banco << "/" << c.modalidade << " " << nome;
            if (c.banco == 41 && nova)  // a coded transfer fixes the clearing house
                EXPECT_FALSE(janela_->findChild<QWidget*>("rgpBanrisulCamaraCompensacao")->isEnabled());
        }
    }
}

TEST_F(ModalidadeJanelaTest, AtualizarFornecedorGravaAChaveDaLinha)
{
    exec("INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, tipo_chave, chave_pix) "
         "VALUES (10, 'FORNECEDOR', '01', '+5511999990000')");
    db::Query titulo;
    titulo.SetSQLText(QStringLiteral("SELECT 10 CODIGO_FORNECEDOR, 0 CODIGO_FAVORECIDO FROM DUAL"));
    titulo.Open();
    janela_->Titulo = &titulo;
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(341);
    linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("45"));
    linha_->FieldByName("TIPO_CHAVE").SetValue(QStringLiteral("02"));
    linha_->FieldByName("CHAVE_PIX").SetValue(QStringLiteral("PAGAR@KEPRA.COM"));
    janela_->MostraTabBanco();  // the key memo shows the row's key
    const auto doFornecedor = [] {
        db::Query f;
        f.SetSQLText(QStringLiteral("SELECT TIPO_CHAVE || ' ' || CHAVE_PIX FROM KEPRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 10"));
        f.Open();
        return f.Fields(0).AsString();
    };
    // "No" writes nothing; "Yes" writes the key without a further message.
    mensagens_.answers = {mrNo};
    janela_->B_AtualizaCadForn->click();
    EXPECT_EQ(doFornecedor(), QStringLiteral("01 +5511999990000"));
    mensagens_.shown.clear();
    mensagens_.answers = {mrYes};
    janela_->B_AtualizaCadForn->click();
    EXPECT_EQ(doFornecedor(), QStringLiteral("02 PAGAR@KEPRA.COM"));
    EXPECT_EQ(mensagens_.shown.size(), 1u) << "the question only";
    EXPECT_EQ(linha_->State(), db::DataSetState::Edit) << "the modality row is not posted";

    // The key memo's own exit runs after the question: a key changed there
    // into one its type refuses shows the exit's message and the failure,
    // and the supplier keeps its key.
    auto* memo = janela_->findChild<QLineEdit*>("memoChave");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text(), QStringLiteral("PAGAR@KEPRA.COM"));
    memo->setText(QStringLiteral("outro.kepra.com"));  // typed, the exit not yet run
    mensagens_.shown.clear();
    mensagens_.answers = {mrYes};
    janela_->B_AtualizaCadForn->click();
    QStringList textos;
    for (const auto& m : mensagens_.shown)
        textos << m.text;
    EXPECT_EQ(textos, QStringList({QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e "
                                                  "conta-corrente no cadastro do fornecedor?"),
                                   kRecusaEmail,
                                   QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!")}));
    EXPECT_EQ(doFornecedor(), QStringLiteral("02 PAGAR@KEPRA.COM"));
    janela_->Titulo = nullptr;
}

// The bank the supplier-bank exits compare against is the payee's, not the
// paying bank: a boleto of another bank keeps the user's bar-code type.
TEST_F(ModalidadeJanelaTest, MostrarGuardaOBancoDoFornecedor)
{
    linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(341);
    janela_->FormShow();
    EXPECT_EQ(janela_->NovoCodBanco, 341);
}

// Which modalities each boleto tab checks, by bank and layout: a bar code
// with a wrong general digit is refused only there.
TEST_F(ModalidadeJanelaTest, ModalidadesConferidasPorBancoELeiaute)
{
    QString errado = kCodigo;
    errado[4] = errado[4] == u'9' ? u'0' : QChar(errado[4].unicode() + 1);
    struct Caso {
        int banco;
        const char* leiaute;
        const char* modalidade;
        bool recusa;
    };
    const Caso casos[] = {
        {33, "", "11", true},           {33, "", "01", false},
        {399, "", "31", true},          {399, "", "30", false},
        {237, "", "31", true},          {237, "", "19", false},  {237, "", "30", false},
        {237, "CNAB 240", "19", true},  {237, "CNAB 240", "30", true}, {237, "CNAB 240", "31", true},
        {41, "", "30", true},           {41, "", "45", false},   {41, "", "", false},
        {422, "", "COB", true},         {422, "", "30", false},
        {637, "", "31", true},          {756, "", "30", true},   {756, "", "11", false},
        {745, "", "081", true},         {745, "", "30", false},
    };
    for (const char* edit :
         {"edtBanrisulBancoFornecedorTT", "edtSafraBancoFornecedorTT", "edtSofisaBancoFornecedorTT",
          "DBEdtCodBancoFornSicoob"})
        if (auto* e = janela_->findChild<QLineEdit*>(QString::fromLatin1(edit)))
            e->setText(QStringLiteral("1"));
    for (const Caso& c : casos) {
        mensagens_.shown.clear();
        janela_->leiaute_pagfor = QString::fromLatin1(c.leiaute);
        linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QString::fromLatin1(c.modalidade));
        QLineEdit* codigo = janela_->codigoBarra(c.banco);
        ASSERT_NE(codigo, nullptr) << c.banco;
        codigo->setText(errado);
        EXPECT_EQ(abortou([&] { janela_->CodigoBarraExit(c.banco); }), c.recusa) << c.banco << " " << c.modalidade;
        EXPECT_EQ(mensagens_.shown.size(), c.recusa ? 1u : 0u) << c.banco << " " << c.modalidade;
    }
}

// Banrisul, Safra, Sofisa and SICOOB ask for the supplier's bank before any
// code check, and only when a code was typed.
TEST_F(ModalidadeJanelaTest, QuatroBancosPedemOBancoDoFornecedor)
{
    linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("01"));
    auto* banco = janela_->findChild<QLineEdit*>(QStringLiteral("edtSofisaBancoFornecedorTT"));
    ASSERT_NE(banco, nullptr);
    banco->setText(QStringLiteral("  "));
    janela_->codigoBarra(637)->setText(QStringLiteral(" "));
    EXPECT_FALSE(abortou([&] { janela_->CodigoBarraExit(637); }));
    janela_->codigoBarra(637)->setText(QStringLiteral("123"));
    EXPECT_TRUE(abortou([&] { janela_->CodigoBarraExit(637); }));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
    EXPECT_EQ(mensagens_.shown[0].caption, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(mensagens_.shown[0].type, MsgType::Warning);
    EXPECT_EQ(janela_->focusWidget(), banco);
}

// Santander keeps the boleto's bar code in the row: the line rebuilt as its
// 44 digits, a bar code as typed; a modality it does not check writes nothing.
TEST_F(ModalidadeJanelaTest, SantanderGuardaOCodigoDeBarras)
{
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(33);
    struct Caso {
        const char* modalidade;
        bool linha;
        QString texto;
        QString gravado;
    };
    const Caso casos[] = {
        {"30", true, kLinha, kCodigo},
        {"11", false, kCodigo, kCodigo},
        {"01", true, kLinha, QStringLiteral("antes")},
    };
    for (const Caso& c : casos) {
        linha_->FieldByName("CODIGO_BARRA_BOLETO").SetValue(QStringLiteral("antes"));
        linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QString::fromLatin1(c.modalidade));
        auto* grupo = janela_->findChild<QWidget*>(QStringLiteral("rgTipoLayoutSantander"));
        ASSERT_NE(grupo, nullptr);
        grupo->findChildren<QRadioButton*>().value(c.linha ? 1 : 0)->setChecked(true);
        janela_->codigoBarra(33)->setText(c.texto);
        EXPECT_FALSE(abortou([&] { janela_->CodigoBarraExit(33); })) << c.modalidade;
        EXPECT_EQ(coluna("CODIGO_BARRA_BOLETO"), c.gravado) << c.modalidade;
    }
}

// Citibank trims the code before Enter: a padded code still splits, a blank one is nothing.
TEST_F(ModalidadeJanelaTest, CitibankAparaOCodigo)
{
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(745);
    QLineEdit* edit = janela_->codigoBarra(745);
    edit->setText(QStringLiteral("   "));
    janela_->CodigoBarraEnter(745);
    EXPECT_EQ(linha_->FieldByName("VALOR_DOCUMENTO").AsCents(), 100);
    edit->setText(QStringLiteral(" ") + kCodigo + QStringLiteral(" "));
    janela_->CodigoBarraEnter(745);
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_EQ(edit->text(), kCodigo);
    EXPECT_EQ(linha_->FieldByName("VALOR_DOCUMENTO").AsCents(), 60000);
}

// A boleto value other than the title's points at the PagFor entry-form list,
// only where that list is on the shown tab.
TEST_F(ModalidadeJanelaTest, RecusaDoValorDoBoletoFocaAFormaDoPagFor)
{
    const ContextoModalidade contexto = tituloDeMilComEstaLinhaDeSeiscentos();
    for (const int banco : {1, 237}) {
        mensagens_.shown.clear();
        janela_->leiaute_pagfor.clear();
        linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(banco);
        janela_->MostraTabBanco();
        janela_->DBEdit2->setFocus();
        janela_->Grade().Fecha();
        linha_->FieldByName("VALOR_DOCUMENTO").SetValue(QStringLiteral("1.00"));
        EXPECT_TRUE(abortou([&] { janela_->ConfereAntesDeGravar(contexto); })) << banco;
        ASSERT_EQ(mensagens_.shown.size(), 1u) << banco;
        EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Atenção! O valor aberto do título é diferente do valor "
                                                           "contido na linha digitável do Boleto. Verifique!"));
        EXPECT_EQ(janela_->focusWidget()->objectName(),
                  banco == 237 ? QStringLiteral("DBComboBox1") : QStringLiteral("DBEdit2"));
    }
}
