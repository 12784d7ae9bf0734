// The modality window's group rules and per-bank layout steps on the real
// controls, offscreen, on a database row, with the message fake: Banrisul's
// clearing house with PIX; the PagFor DOC sub-tab's defaults; HSBC's
// finality; the DDA document type; "F" on a typed favoured name; the FGTS
// boxes; the clear buttons; the layout groups' labels (Bradesco CNAB 240 its
// own); Banrisul's agency and account edits bound to the row; the Banrisul
// and Sofisa clear-line buttons; the four banks' sub-tabs; and Safra's "OUT" stored, the derived
// names and blocks read back through the title's modality rows.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "db_fixture.h"
#include "payables/modalidade_janela.h"
#include "payables/modalidade_linhas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

class ModalidadeGruposTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil'), (41, 'Banrisul'),
            (237, 'Bradesco'), (341, 'Itaú'), (399, 'HSBC'), (422, 'Safra'), (637, 'Sofisa'), (756, 'Sicoob');
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo)
            VALUES (10, 1, 1, 'T-10');
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
              modalidade_pagamento, codigo_banco_modalidade, valor, tipo_chave, chave_pix)
            VALUES (10, 601, '41', 41, 600.00, '03', '12345678901');
        )");
        // The title's rows as the detail holds them (cached: nothing is applied).
        linhas_ = std::make_unique<LinhasModalidade>();
        linhas_->Abre(10);
        linha_ = &linhas_->Q_Titulo_Modalidade;
        linha_->Edit();
        janela_ = std::make_unique<TF_Titulo_Pagar_Detalhe_Modalidade>();
        janela_->MainTable = linha_;
        janela_->MostraTabBanco();
    }
    void TearDown() override
    {
        janela_.reset();
        linhas_.reset();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    QString coluna(const char* nome) { return linha_->FieldByName(QString::fromLatin1(nome)).AsString(); }
    void poe(const char* nome, const QVariant& v) { linha_->FieldByName(QString::fromLatin1(nome)).SetValue(v); }
    // The row's bank and modality, edited (stored) or inserted (new), shown.
    void mostra(int banco, const char* modalidade, bool nova = false, const QString& leiaute = {})
    {
        linha_->Cancel();
        nova ? linha_->Insert() : linha_->Edit();
        poe("CODIGO_BANCO_MODALIDADE", banco);
        poe("MODALIDADE_PAGAMENTO", QString::fromLatin1(modalidade));
        janela_->leiaute_pagfor = leiaute;
        janela_->MostraTabBanco();
    }
    template <class T = QWidget> T* controle(const char* nome)
    {
        T* w = janela_->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void clica(const char* grupo, int indice)
    {
        const auto botoes = controle(grupo)->findChildren<QRadioButton*>();
        ASSERT_LT(indice, botoes.size()) << grupo;
        botoes[indice]->click();
    }
    // The focus leaves the control for another one.
    static void sai(QWidget* w)
    {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    }
    QTabWidget* paginas(const char* nome) { return controle<QTabWidget>(nome); }

    RecordingMessageService mensagens_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<LinhasModalidade> linhas_;
    db::Query* linha_ = nullptr;
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Modalidade> janela_;
};

const QString kSomentePix =
    QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");

} // namespace

TEST_F(ModalidadeGruposTest, CamaraDoBanrisulComPix)
{
    QWidget* grupo = controle("rgpBanrisulCamaraCompensacao");
    struct Caso {
        const char* modalidade;
        int item;
        bool painel;
        bool limpa;
        bool mensagem;
    };
    const Caso casos[] = {
        {"41", 2, true, true, true},    // PIX on a TED: cleared, enabled, refused
        {"45", 2, true, false, false},  // PIX transfer: enabled, kept
        {"41", 1, false, true, false},  // TED: disabled, read-only, cleared
    };
    for (const Caso& c : casos) {
        mostra(41, c.modalidade);
        poe("TIPO_CHAVE", QStringLiteral("03"));
        poe("CHAVE_PIX", QStringLiteral("12345678901"));
        mensagens_.shown.clear();
        grupo->setEnabled(true);  // the group as the user finds it when it offers PIX
        clica("rgpBanrisulCamaraCompensacao", c.item);
        EXPECT_EQ(controle("pnlBanrisulPix")->isEnabled(), c.painel) << c.modalidade << c.item;
        EXPECT_EQ(controle("ckb_Banrisul_tipo_conta_pix")->isEnabled(), c.painel);
        EXPECT_EQ(controle<QLineEdit>("edt_Banrisul_chave_pix")->isReadOnly(), !c.painel);
        EXPECT_EQ(coluna("CHAVE_PIX").isEmpty(), c.limpa) << c.modalidade << c.item;
        EXPECT_EQ(coluna("TIPO_CHAVE").isEmpty(), c.limpa);
        ASSERT_EQ(mensagens_.shown.size(), c.mensagem ? 1u : 0u) << c.modalidade << c.item;
        if (c.mensagem) {
            EXPECT_EQ(mensagens_.shown[0].text, kSomentePix);
            EXPECT_EQ(mensagens_.shown[0].caption, QStringLiteral(".:: Opção Não Disponível ::."));
            EXPECT_EQ(mensagens_.shown[0].type, MsgType::Information);
        }
    }
}

TEST_F(ModalidadeGruposTest, DocDoPagForLevaDoTipoAFinalidadeEAConta)
{
    mostra(237, "03");
    // Leaving the time edit: an empty type becomes "C", a "D" stays.
    const std::pair<QVariant, const char*> tiposDocTed[] = {{QVariant(), "C"}, {QStringLiteral("D"), "D"}};
    for (const auto& [antes, depois] : tiposDocTed) {
        poe("CAMPO_LIVRE", antes);
        controle("AdrockRadioGroup4")->setFocus();
        sai(controle("AdrockDBDateTimeEdit4"));
        EXPECT_EQ(coluna("CAMPO_LIVRE"), QString::fromLatin1(depois));
        EXPECT_EQ(janela_->focusWidget(), controle("AdrockRadioGroup2"));
    }
    // A row not being edited: nothing is written, the focus still moves on.
    linha_->Cancel();
    const QString antes = coluna("CAMPO_LIVRE");
    controle("AdrockRadioGroup4")->setFocus();
    janela_->AdrockDBDateTimeEdit4Exit();
    EXPECT_EQ(coluna("CAMPO_LIVRE"), antes);
    EXPECT_EQ(janela_->focusWidget(), controle("AdrockRadioGroup2"));
    linha_->Edit();
    // "D (Mesma Titularidade)" shows the short finality group; leaving the
    // type with no finality gives 1.
    poe("FINALIDADE_DOC", QVariant());
    clica("AdrockRadioGroup2", 1);
    EXPECT_EQ(coluna("CAMPO_LIVRE"), QStringLiteral("D"));
    EXPECT_FALSE(controle("AdrockRadioGroup4")->isHidden());
    EXPECT_TRUE(controle("AdrockRadioGroup3")->isHidden());
    janela_->AdrockRadioGroup2Exit();
    EXPECT_EQ(coluna("FINALIDADE_DOC"), QStringLiteral("1"));
    EXPECT_EQ(janela_->focusWidget(), controle("AdrockRadioGroup4"));
    clica("AdrockRadioGroup2", 0);
    EXPECT_TRUE(controle("AdrockRadioGroup4")->isHidden());
    // An account type of another tab becomes "01" on leaving the full group; "11" stays.
    const std::pair<const char*, const char*> tiposConta[] = {{"2", "01"}, {"11", "11"}};
    for (const auto& [antes, depois] : tiposConta) {
        poe("TIPO_CONTA", QString::fromLatin1(antes));
        janela_->AdrockRadioGroup3Exit();
        EXPECT_EQ(coluna("TIPO_CONTA"), QString::fromLatin1(depois));
    }
}

TEST_F(ModalidadeGruposTest, FinalidadeDoHsbcTipoDoDdaEPessoaDoFavorecido)
{
    mostra(399, "01");
    const std::pair<QVariant, const char*> finalidades[] = {{QVariant(), "20"}, {QStringLiteral("10"), "10"}};
    for (const auto& [antes, depois] : finalidades) {
        poe("FINALIDADE_DOC", antes);
        sai(controle("DBEdit5"));
        EXPECT_EQ(coluna("FINALIDADE_DOC"), QString::fromLatin1(depois));
    }
    poe("FINALIDADE_DOC", QVariant());
    sai(controle("AdrockDBRadioGroup6"));
    EXPECT_EQ(coluna("FINALIDADE_DOC"), QStringLiteral("20"));

    mostra(237, "30");
    poe("TIPO_DOCUMENTO", QVariant());
    sai(controle("cxDBRadioGroup10"));
    EXPECT_EQ(coluna("TIPO_DOCUMENTO"), QStringLiteral("01"));
    controle("cxDBRadioGroup18")->hide();  // the type group hidden: nothing set
    poe("TIPO_DOCUMENTO", QVariant());
    sai(controle("cxDBRadioGroup10"));
    EXPECT_EQ(coluna("TIPO_DOCUMENTO"), QString());

    // A name typed on the Safra tab makes the party a person; none changes nothing.
    mostra(422, "TED");
    auto* nome = controle<QLineEdit>("edtSafraFavorecido");
    const std::pair<const char*, const char*> nomes[] = {{"", "J"}, {"Maria da Silva", "F"}};
    for (const auto& [texto, pessoa] : nomes) {
        poe("TIPO_PESSOA_FAVORECIDO", QStringLiteral("J"));
        nome->setText(QString::fromLatin1(texto));
        sai(nome);
        EXPECT_EQ(coluna("TIPO_PESSOA_FAVORECIDO"), QString::fromLatin1(pessoa)) << texto;
    }
}

TEST_F(ModalidadeGruposTest, CaixasDeFgts)
{
    // A new SICOOB row paying FGTS: contributor 2; a stored one keeps its type.
    for (bool nova : {true, false}) {
        mostra(756, "11", nova);
        poe("TIPO_CONTRIBUINTE", 1);
        poe("PAGAMENTO_FGTS", 0);
        auto* caixa = controle<QCheckBox>("CkBPgtoFGTSSicoob");
        caixa->click();
        EXPECT_EQ(coluna("PAGAMENTO_FGTS"), QStringLiteral("1")) << nova;
        EXPECT_EQ(coluna("TIPO_CONTRIBUINTE"), nova ? QStringLiteral("2") : QStringLiteral("1")) << nova;
    }
    // The Banco do Brasil box of the tab's own writes the flag too.
    mostra(1, "31", true);
    poe("PAGAMENTO_FGTS", 0);
    controle<QCheckBox>("ckPagFGTSBB")->click();
    EXPECT_EQ(coluna("PAGAMENTO_FGTS"), QStringLiteral("1"));
    EXPECT_EQ(coluna("TIPO_CONTRIBUINTE"), QStringLiteral("2"));
}

TEST_F(ModalidadeGruposTest, BotoesDeLimpar)
{
    mostra(756, "11");
    janela_->show();
    poe("CODIGO_BARRA_BOLETO", QStringLiteral("85800000001234567890123456789012345678901234"));
    auto* codigo = controle<QLineEdit>("EdtCodBarraSicoobCtaTriComCodigoBarra");
    EXPECT_EQ(codigo->text(), QStringLiteral("85800000001234567890123456789012345678901234"));
    controle<QToolButton>("SpeedButton30")->click();
    EXPECT_TRUE(codigo->text().isEmpty());
    EXPECT_TRUE(coluna("CODIGO_BARRA_BOLETO").isEmpty());
    EXPECT_EQ(janela_->focusWidget(), codigo);

    // The typed-line blocks and the line, the focus where it was.
    poe("LINHA_DIGITAVEL_BOLETO", QStringLiteral("858000000012345678901234567890123456789012345678"));
    for (const char* b : {"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO4"})
        poe(b, QStringLiteral("858000000012"));
    EXPECT_EQ(controle<QLineEdit>("EdtLinDig4SicoobCtaTriComCodigoBarra")->text(), QStringLiteral("858000000012"));
    controle<QToolButton>("SpeedButton32")->click();
    for (const char* c : {"LINHA_DIGITAVEL_BOLETO", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO4"})
        EXPECT_TRUE(coluna(c).isEmpty()) << c;
    EXPECT_TRUE(controle<QLineEdit>("EdtLinDig4SicoobCtaTriComCodigoBarra")->text().isEmpty());
    EXPECT_EQ(janela_->focusWidget(), codigo);

    // A boleto page's clear button under its own name.
    mostra(356, "31");
    janela_->codigoBarra(356)->setText(QStringLiteral("123"));
    controle<QAbstractButton>("SpeedButton16")->click();
    EXPECT_TRUE(janela_->codigoBarra(356)->text().isEmpty());
}

// The Banrisul and Sofisa bills-and-tributes sub-tabs' clear-line buttons
// empty their four blocks and the row's line.
TEST_F(ModalidadeGruposTest, LimpaLinhaDigitavelDoBanrisulEDoSofisa)
{
    const struct {
        int banco;
        const char* botao;
        const char* primeiro;
        const char* ultimo;
    } casos[] = {
        {41, "btnBanrisulCodBrrasLimpaLinhaDigitavel", "EdtLinDig1BanrisulCtaTriComCodigoBarra",
         "edtLinDig4BanrisulCtaTriComCodigoBarra"},
        {637, "btnSofisaCodBrrasLimpaLinhaDigitavel", "EdtLinDig1SofisaCtaTriComCodigoBarra",
         "EdtLinDig4SofisaCtaTriComCodigoBarra"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        mostra(c.banco, "11");
        poe("LINHA_DIGITAVEL_BOLETO", QStringLiteral("858000000012345678901234567890123456789012345678"));
        for (const char* b : {"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO4"})
            poe(b, QStringLiteral("858000000012"));
        ASSERT_EQ(controle<QLineEdit>(c.ultimo)->text(), QStringLiteral("858000000012"));
        auto* botao = controle<QAbstractButton>(c.botao);
        ASSERT_NE(botao, nullptr);
        botao->click();
        for (const char* col : {"LINHA_DIGITAVEL_BOLETO", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO4"})
            EXPECT_TRUE(coluna(col).isEmpty()) << col;
        EXPECT_TRUE(controle<QLineEdit>(c.primeiro)->text().isEmpty());
        EXPECT_TRUE(controle<QLineEdit>(c.ultimo)->text().isEmpty());
    }
}

// The Banrisul credit sub-tab's agency and account edits are the row's
// columns: what the user types there is what the row stores.
TEST_F(ModalidadeGruposTest, DadosBancariosDoBanrisulNasColunas)
{
    mostra(41, "01");
    poe("TIPO_CHAVE", QVariant());  // no key type: the bank data is editable
    janela_->MostraTabBanco();
    janela_->show();
    const struct {
        const char* edit;
        const char* coluna;
        const char* texto;
    } casos[] = {
        {"edtBanrisulAgenciaFornecedor", "CODIGO_AGENCIA_FORNECEDOR", "1234"},
        {"edtBanrisulDigitoAgenciaFornecedor", "DIGITO_AGENCIA_FORNECEDOR", "5"},
        {"edtBanrisulContaCorrenteFornecedor", "CONTA_CORRENTE_FORNECEDOR", "987654"},
        {"edtBanrisulDigitoContaCorrenteFornecedor", "DIGITO_CONTA_FORNECEDOR", "X"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.edit);
        auto* e = controle<forms::TDBEdit>(c.edit);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->isReadOnly());
        e->setFocus();
        e->selectAll();
        for (const QChar ch : QString::fromLatin1(c.texto)) {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &tecla);
        }
        e->UpdateRecord();
        EXPECT_EQ(coluna(c.coluna), QString::fromLatin1(c.texto));
    }
}

TEST_F(ModalidadeGruposTest, GruposDeLeiauteEOsSeusRotulos)
{
    mostra(399, "31");
    clica("rgTipoLayoutHSBC", 1);
    EXPECT_EQ(controle<QLabel>("Label20")->text(), QStringLiteral("Linha Digitável"));
    clica("rgTipoLayoutHSBC", 0);
    EXPECT_EQ(controle<QLabel>("Label20")->text(), QStringLiteral("Código de Barra"));

    // Bradesco CNAB 240 sets the label beside its own code edit, not Itaú's.
    mostra(237, "31", false, QStringLiteral("CNAB 240"));
    const QString itau = controle<QLabel>("lblCodBarItau")->text();
    clica("rgTipoLayoutBradesco", 1);
    EXPECT_EQ(controle<QLabel>("lblCodBarBradesco")->text(), QStringLiteral("Linha Digitável"));
    EXPECT_EQ(controle<QLabel>("lblCodBarItau")->text(), itau);
    EXPECT_EQ(controle<QLabel>("lblCodBarBradesco")->parentWidget(), janela_->codigoBarra(237)->parentWidget());
}

TEST_F(ModalidadeGruposTest, SubAbasDosQuatroBancos)
{
    struct Caso {
        int banco;
        const char* modalidade;
        bool nova;
        const char* controlePaginas;
        const char* pagina;
    };
    const Caso casos[] = {
        {41, "17", false, "pgcBanrisulTipoDocumentos", "tabBanrisulTributo"},
        {41, "45", false, "pgcBanrisulTipoDocumentos", "tabBanrisulContaCorrente"},
        {422, "CHQ", true, "pgcSafraTipoDocumentos", "tabSafraContaCorrente"},
        {637, "44", false, "pgcSofisaTipoDocumentos", "tabSofisaContaCorrente"},
        {756, "30", false, "PgCSicoob", "TbSDupBancariaSicoob"},
        {756, "99", false, "PgCSicoob", ""},
    };
    for (const Caso& c : casos) {
        mostra(c.banco, c.modalidade, c.nova);
        QTabWidget* p = paginas(c.controlePaginas);
        const std::string caso = std::to_string(c.banco) + " " + c.modalidade;
        EXPECT_EQ(p->isHidden(), !*c.pagina) << caso;
        int visiveis = 0;
        for (int i = 0; i < p->count(); ++i)
            visiveis += p->isTabVisible(i);
        EXPECT_EQ(visiveis, *c.pagina ? 1 : 0) << caso;
        if (*c.pagina)
            EXPECT_EQ(p->currentWidget()->objectName(), QString::fromLatin1(c.pagina)) << caso;
    }
    // Banrisul "17": MMAAAA, reference hidden.
    mostra(41, "17");
    EXPECT_EQ(controle<QLineEdit>("edtExercicioBanrisul")->maxLength(), 6);
    EXPECT_EQ(controle<QLabel>("LblExercicioBanrisul")->text(), QStringLiteral("Exercício (MMAAAA)"));
    EXPECT_TRUE(controle("edtBanrisulTributoNumeroReferencia")->isHidden());
    // Banrisul "45": the PIX code and controls; Sofisa "44" edited: TED's code.
    mostra(41, "45");
    EXPECT_EQ(coluna("CODIGO_COMPENSACAO"), QStringLiteral("009"));
    EXPECT_TRUE(controle("pnlBanrisulPix")->isEnabled());
    EXPECT_FALSE(controle("rgpBanrisulCamaraCompensacao")->isEnabled());
    mostra(637, "44");
    EXPECT_EQ(coluna("CODIGO_COMPENSACAO"), QStringLiteral("018"));
    // Safra "TED": the group shows TED and is disabled; "CHQ": no compensation panel.
    mostra(422, "TED");
    EXPECT_EQ(coluna("CODIGO_COMPENSACAO"), QStringLiteral("02"));
    EXPECT_EQ(coluna("TIPO_DOCUMENTO"), QStringLiteral("OUT"));
    EXPECT_FALSE(controle("rgpSafraCamaraCompensacao")->isEnabled());
    EXPECT_EQ(controle<forms::TcxDBRadioGroup>("rgpSafraCamaraCompensacao")->ItemIndex(), 1);
    mostra(422, "CHQ");
    EXPECT_TRUE(controle("pnlSafraCamaraCompensacao")->isHidden());
    QTabWidget* safra = paginas("pgcSafraTipoDocumentos");
    EXPECT_EQ(safra->tabText(safra->currentIndex()), QStringLiteral("Cheque Administrativo"));
}

// Safra's "OUT" is stored; the supplier bank's name, the INSS code's
// description and the typed-line blocks come with the rows, derived from the
// columns they follow.
TEST_F(ModalidadeGruposTest, LinhasGuardamOOutEDerivamNomesEBlocos)
{
    janela_.reset();
    exec("INSERT INTO kepra_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao) "
         "VALUES (77, 2100, 'Empresas em Geral CNPJ')");
    poe("TIPO_DOCUMENTO", QStringLiteral("OUT"));
    poe("CODIGO_BANCO_FORNECEDOR", 41);
    poe("ID_PARAMETRO_PAGAMENTO_INSS", 77);
    poe("LINHA_DIGITAVEL_BOLETO", QStringLiteral("858000000012345678901234567890123456789012345678"));
    linha_->Post();
    linhas_->Q_Titulo_Modalidade.ApplyUpdates();
    linhas_->Q_Titulo_Modalidade.CommitUpdates();
    EXPECT_EQ(scalar("SELECT tipo_documento FROM kepra_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 601"),
              "OUT");
    linhas_->Abre(10);
    EXPECT_EQ(coluna("TIPO_DOCUMENTO"), QStringLiteral("OUT"));
    EXPECT_EQ(coluna("BANCO_CREDITO"), QStringLiteral("Banrisul"));
    EXPECT_EQ(coluna("DESCRICAO_PARAMETRO_PAG_INSS"), QStringLiteral("Empresas em Geral CNPJ"));
    EXPECT_EQ(coluna("LINHA_DIGITAVEL_BLOCO1"), QStringLiteral("858000000012"));
    EXPECT_EQ(coluna("LINHA_DIGITAVEL_BLOCO4"), QStringLiteral("789012345678"));
}
