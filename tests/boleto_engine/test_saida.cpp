// The boleto output: the filled element maps of the four layouts and their
// bank variants, page fit, the PDF read back (pages, A4, the typeable line,
// the bar code decoded from a 300-dpi page), the PDF name and folder, the
// printers and preview, the images, ModuloHsbc, and each mended fault.
#include "boleto_engine/blSaida.h"
#include "boleto_engine/output/blImpressoras.h"
#include "boleto_engine/output/blLayouts.h"
#include "boleto_engine/output/blPreencher.h"
#include "boleto_engine/output/blSaidaBoleto.h"
#include "core/report/renderer.h"
#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kf::boleto;
using namespace kf::boleto::saida;

namespace {

const QDateTime kAgora(QDate(2026, 12, 14), QTime(13, 5, 9));

// A title every bank below accepts: the bank and its own fields are set by
// each case.
TblTitulo titulo(const QString& banco)
{
    TblTitulo t;
    t.setRelogio([] { return kAgora.date(); });
    t.setRelogioHora([] { return kAgora; });
    TblContaBancaria& c = t.Cedente.ContaBancaria;
    c.Banco.setCodigo(banco);
    c.CodigoAgencia = QStringLiteral("0057");
    c.NumeroConta = QStringLiteral("12345");
    c.DigitoConta = QStringLiteral("7");
    t.Cedente.CodigoCedente = QStringLiteral("12345");
    t.Cedente.DigitoCodigoCedente = QStringLiteral("8");
    t.Cedente.Nome = QStringLiteral("Padaria São João");
    t.Sacado.Nome = QStringLiteral("José da Conceição");
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678901");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Flores");
    t.Sacado.Endereco.Numero = QStringLiteral("10");
    t.Sacado.Endereco.setCEP(QStringLiteral("01310100"));
    t.Sacado.Endereco.Bairro = QStringLiteral("Centro");
    t.Sacado.Endereco.Cidade = QStringLiteral("São Paulo");
    t.Sacado.Endereco.setEstado(QStringLiteral("SP"));
    t.Carteira = banco == u"341" ? QStringLiteral("109") : QStringLiteral("1");
    t.NossoNumero = QStringLiteral("1234567");
    t.NumeroDocumento = QStringLiteral("5001");
    t.ValorDocumento = TblMoeda::fromCentavos(123450);
    t.DataDocumento = QDate(2026, 12, 1);
    t.DataVencimento = QDate(2026, 12, 30);
    t.Instrucoes = {QStringLiteral("Não receber após o vencimento")};
    return t;
}

struct Filled {
    BoletoMontado boleto;
    kf::report::Element& operator[](const char* nome)
    {
        kf::report::Element* e = boleto.relatorio->element(QString::fromLatin1(nome));
        if (!e)
            throw std::runtime_error(std::string("no element ") + nome);
        return *e;
    }
};

Filled filled(TblTitulo t)
{
    return {montar(t)};
}

// ---- The filled element maps ----------------------------------------------------

constexpr int kQualquer = INT_MIN;

struct Campo {
    const char* elemento;
    const char* texto; // null: not compared
    int visivel = kQualquer;
    int z = kQualquer;
    int comImagem = kQualquer; // logos: 1 holds its picture, 0 emptied
};

struct CasoMapa {
    const char* descricao;
    const char* banco;
    std::function<void(TblTitulo&)> ajuste;
    Layout layout;
    std::vector<Campo> campos;
};

const std::vector<CasoMapa>& casosMapa()
{
    static const std::vector<CasoMapa> casos = {
        {"Itaú: its logo, an empty name box, its own heading",
         "341",
         [](TblTitulo&) {},
         Layout::TBoleto,
         {{"txtNomeBanco", "", 1, 0},
          {"imgNomeBancoItau", nullptr, 1, 1, 1},
          {"imgNomeBancoSantander", nullptr, kQualquer, kQualquer, 0},
          {"lblLocalPagamento", "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"},
          {"txtCodigoBanco3", "341-7"},
          {"txtValorDocumento", "1.234,50"},
          {"txtLocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"},
          {"txtNomeCedente", "PADARIA SÃO JOÃO"},
          {"txtSacadoNome3", "JOSÉ DA CONCEIÇÃO"},
          {"txtSacadoCPFCGC", "CPF: 123.456.789-01"},
          {"txtSacadoCEPBairroCidadeEstado", "01310-100    CENTRO    SÃO PAULO    SP"},
          {"txtDataProcessamento", "14/12/2026"},
          {"txtInstrucoes", nullptr},
          {"txtLinhaDigitavel", "", 0, kFundo},
          {"lblReciboSacado", "Recibo do Pagador", 1, kTopo},
          {"lblReciboPagador", "", 0},
          {"txtEnderecoCedente", "", 0, kFundo},
          {"lblSacadoAvalista", ""}}},
        {"Itaú without registration: wallet and three amounts emptied",
         "341",
         [](TblTitulo& t) {
             t.CobrancaRegistrada = 0;
             t.ValorCobrado = TblMoeda::fromCentavos(100);
         },
         Layout::TBoleto,
         {{"txtCarteira", ""}, {"txtValorCobrado3", ""}, {"lblOutrosAcrescimos3", ""}}},
        {"Sicredi: its logo on top, code box 748-X, the generic heading",
         "748",
         [](TblTitulo& t) { t.ImprimeFichaRegistro = tSim; },
         Layout::TBoleto,
         {{"imgNomeBancoSicredi3", nullptr, 1, kTopo, 1},
          {"txtNomeBanco2", ""},
          {"txtCodigoBanco2", "748-X"},
          {"lblLocalPagamento3", "Local de Pagamento (Pagável preferencialmente em qualquer Agência SICREDI)"}}},
        {"Banco Original: its logo brought over the emptied name box in the ficha de compensação",
         "212",
         [](TblTitulo&) {},
         Layout::TBoleto,
         {{"imgNomeBancoOriginal3", nullptr, 1, kTopo, 1}, {"txtNomeBanco3", ""}, {"imgNomeBancoOriginal", nullptr, 1, 1, 1}}},
        {"Banco do Brasil: no logo, the name at 10 pt, heading without agency note, 7-pt place of payment",
         "001",
         [](TblTitulo& t) {
             t.GeraObsevacaoPadraoVariaveis = 1;
             t.DataProtesto = QDate(2027, 1, 10);
             t.ValorDesconto = TblMoeda::fromCentavos(1050);
         },
         Layout::TBoleto,
         {{"lblLocalPagamento", "Local de Pagamento"}, {"txtCodigoBanco", "001-9"}}},
        {"a payer with the typeable line on the receipt; a guarantor registered as a person",
         "237",
         [](TblTitulo& t) {
             t.Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
             t.SacadoAvalista.Nome = QStringLiteral("Avalista Ávila");
             t.SacadoAvalista.TipoInscricao = tiPessoaFisica;
             t.SacadoAvalista.NumeroCPFCGC = QStringLiteral("98765432100");
             t.Cedente.EnderecoCedente = QStringLiteral("Rua do Comércio, 5");
             t.Cedente.ContaBancaria.BancoCorrespondente = QStringLiteral("707");
             t.ImprimeComprovanteEntrega = aSim;
         },
         Layout::TBoleto,
         {{"txtLinhaDigitavel", nullptr, 1, kTopo},
          {"lblReciboPagador", "Recibo Pagador", 1},
          {"lblReciboSacado", nullptr, 0, kFundo},
          {"txtSacadoAvalistaNome", "AVALISTA ÁVILA"},
          {"txtSacadoAvalistaCPFCGC3", "CPF: 987.654.321-00"},
          {"txtEnderecoCedente", "Rua do Comércio, 5", 1},
          {"txtNomeCedente", "PADARIA SÃO JOÃO / BANCO DAYCOVAL S.A"},
          {"txtNomeCedenteEntrega", "PADARIA SÃO JOÃO / BANCO DAYCOVAL S.A"},
          {"txtCodigoBanco", "237-4"},
          {"lblLocalPagamento", "Local de Pagamento"}}},
        {"Banestes: the key lines show this title's key, the typeable line off",
         "021",
         [](TblTitulo& t) { t.ImprimeFichaRegistro = tSim; },
         Layout::TBoleto021,
         {{"imgNomeBancoBanestes1", nullptr, 1, kQualquer, 1},
          {"txtCodigoBanco", "021-3"},
          {"txtEnderecoCedente3", "", 0}}},
        {"Caixa: its logo, empty name boxes, its captions, the typeable line on the receipt",
         "104",
         [](TblTitulo& t) {
             t.ImprimeFichaRegistro = tSim;
             t.ImprimeComprovanteEntrega = aSim;
             t.Cedente.ContaBancaria.BoletoResponsabilidade = QStringLiteral("S");
         },
         Layout::TBoleto104,
         {{"imgNomeBanco2", nullptr, 1, kQualquer, 1},
          {"txtNomeBanco", ""},
          {"txtNomeBancoEntrega", ""},
          {"lblLocalPagamentoEntrega", "Local de Pagamento"},
          {"lblInstrucoes", "Instruções (Texto de Responsabilidade do Sacador/Avalista)"},
          {"lblInstrucoes2", "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"},
          {"lblReciboSacado", "Recibo do Pagador"},
          {"lblValorMoeda", "xValor"},
          {"lblMoraMulta3", "(+) Mora/Multa/Juros"}}},
        {"HSBC without registration: number unchanged, REAL, empty boxes, the CNPJ after the name",
         "399",
         [](TblTitulo& t) {
             t.CobrancaRegistrada = 0;
             t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
             t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000199");
             t.Parcela = QStringLiteral("1/3");
             t.ImprimeComprovanteEntrega = aSim;
         },
         Layout::TBoletoSemRegistro,
         {{"txtNossoNumero", "1234567"},
          {"txtAgenciaCodigoCedente", "12345"},
          {"txtEspecieMoeda3", "REAL"},
          {"txtCodigoBaixa", ""},
          {"txtDataProcessamento", ""},
          {"txtDataProcessamentoEntrega", "14/12/2026"},
          {"txtParcela3", "1/3"},
          {"txtNomeCedente", "PADARIA SÃO JOÃO      CNPJ: 12345678000199"},
          {"txtNomeCedenteEntrega", "PADARIA SÃO JOÃO"},
          {"imgNomeBanco", nullptr, 1, kQualquer, 1},
          {"imgNomeBancoReal3", nullptr, kQualquer, kQualquer, 0},
          {"lblLocalPagamento2", "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"}}},
    };
    return casos;
}

TEST(Preenchimento, MapaDosElementos)
{
    for (const CasoMapa& c : casosMapa()) {
        SCOPED_TRACE(c.descricao);
        TblTitulo t = titulo(QString::fromLatin1(c.banco));
        c.ajuste(t);
        ASSERT_EQ(escolherLayout(t), c.layout);
        Filled f = filled(t);
        for (const Campo& campo : c.campos) {
            SCOPED_TRACE(campo.elemento);
            kf::report::Element& e = f[campo.elemento];
            if (campo.texto)
                EXPECT_EQ(e.text, QString::fromUtf8(campo.texto));
            if (campo.visivel != kQualquer)
                EXPECT_EQ(e.visible, campo.visivel == 1);
            if (campo.z != kQualquer)
                EXPECT_EQ(e.z, campo.z);
            if (campo.comImagem != kQualquer)
                EXPECT_EQ(!e.image.isNull(), campo.comImagem == 1);
        }
    }
}

TEST(Preenchimento, LinhasDeInstrucao)
{
    struct Caso {
        const char* banco;
        QStringList esperadas;
    };
    const QStringList proprias{QStringLiteral("Linha A"), QStringLiteral("Linha B")};
    const QString protesto = QStringLiteral("Protestar em 10/01/2027");
    const QString desconto = QStringLiteral("Conceder desconto de R$ 1.234,50");
    const QString abatimento = QStringLiteral("Conceder abatimento de R$ 10,00 para pagamento até 30/12/2026");
    for (const Caso& c : {Caso{"001", QStringList{protesto, abatimento, desconto} + proprias},
                          Caso{"329", proprias + QStringList{protesto, abatimento, desconto}}}) {
        TblTitulo t = titulo(QString::fromLatin1(c.banco));
        t.Instrucoes = proprias;
        t.GeraObsevacaoPadraoVariaveis = 1;
        t.DataProtesto = QDate(2027, 1, 10);
        t.ValorAbatimento = TblMoeda::fromCentavos(1000);
        t.ValorDesconto = TblMoeda::fromCentavos(123450);
        Filled f = filled(t);
        EXPECT_EQ(f["txtInstrucoes"].lines, c.esperadas) << c.banco;
        EXPECT_EQ(f["txtInstrucoes3"].lines, c.esperadas) << c.banco;
    }
}

// Correspondent 320: the fiduciary-assignment lines after the title's own,
// three of them except where a layout leaves the first out; and the report
// title each layout writes.
TEST(Preenchimento, CessaoFiduciariaETitulo)
{
    struct Caso {
        const char* banco;
        int cobrancaRegistrada;
        int linhasExtras;
        const char* titulo;
    };
    for (const Caso& c : {Caso{"341", 1, 3, " Cobrança - 5001  %1 - Sacado: José da Conceição"},
                          Caso{"104", 1, 3, nullptr}, Caso{"021", 1, 0, nullptr},
                          Caso{"399", 0, 2, "Cobrança - 5001 - %1 - Sacado: José da Conceição"}}) {
        TblTitulo t = titulo(QString::fromLatin1(c.banco));
        t.CobrancaRegistrada = c.cobrancaRegistrada;
        TblCedente& ced = t.Cedente;
        ced.ContaBancaria.BancoCorrespondente = QStringLiteral("320");
        ced.RazaoSocial = QStringLiteral("Padaria São João Ltda");
        ced.NumeroCPFCGC = QStringLiteral("12345678000199");
        ced.Endereco.Rua = QStringLiteral("Rua A");
        ced.Endereco.Numero = QStringLiteral("1");
        ced.Endereco.setCEP(QStringLiteral("01310100"));
        ced.Endereco.Bairro = QStringLiteral("Centro");
        ced.Endereco.Cidade = QStringLiteral("Vitória");
        ced.Endereco.setEstado(QStringLiteral("ES"));
        Filled f = filled(t);
        QStringList esperadas = t.Instrucoes;
        const QStringList cessao{QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a Padaria São João Ltda"),
                                 QStringLiteral("Padaria São João Ltda CNPJ: 12345678000199"),
                                 QStringLiteral("Rua A, 1 - 01310100 Centro Vitória ES")};
        esperadas << cessao.mid(3 - c.linhasExtras);
        EXPECT_EQ(f["txtInstrucoes"].lines, esperadas) << c.banco;
        EXPECT_EQ(f["txtInstrucoes3"].lines, esperadas) << c.banco;
        if (c.titulo)
            EXPECT_EQ(f.boleto.relatorio->title, QString::fromUtf8(c.titulo).arg(t.Cedente.ContaBancaria.Banco.Nome()));
    }
}

TEST(Preenchimento, ChaveAsbaceDesteTitulo)
{
    // A title object reused: each filling shows its own key, never empty.
    TblTitulo t = titulo(QStringLiteral("021"));
    for (const char* nn : {"1234567", "7654321"}) {
        t.NossoNumero = QString::fromLatin1(nn);
        Filled f = filled(t);
        const QString chave = t.CodigoBarra().Codigo.mid(19, 25);
        for (const char* linha : {"txtChaveASBACE1", "txtChaveASBACE3"})
            EXPECT_EQ(f[linha].text, QStringLiteral("CHAVE ASBACE: ") + chave) << nn << linha;
    }
}

TEST(Preenchimento, NossoNumeroRecusado)
{
    struct Caso {
        const char* nossoNumero;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{"", "Nosso Número em branco ou Inválido ()!"},
                          Caso{"0", "Nosso Número em branco ou Inválido (0)!"},
                          Caso{"0000", "Nosso Número em branco ou Inválido (0000)!"},
                          Caso{"12a", "'12a' não é um valor de ponto flutuante válido"}}) {
        for (const char* banco : {"341", "021", "104"}) {
            TblTitulo t = titulo(QString::fromLatin1(banco));
            t.NossoNumero = QString::fromLatin1(c.nossoNumero);
            try {
                montar(t);
                ADD_FAILURE() << "no refusal for " << c.nossoNumero;
            } catch (const EblErro& e) {
                EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem));
            }
        }
    }
}

// ---- Page fit -----------------------------------------------------------------

TEST(Layouts, SecoesNaPagina)
{
    struct Caso {
        Layout layout;
        double recibo, registro, compensacao;
    };
    for (const Caso& c : {Caso{Layout::TBoleto, 367, 339, 378}, Caso{Layout::TBoleto021, 367, 339, 378},
                          Caso{Layout::TBoleto104, 390, 339, 380}, Caso{Layout::TBoletoSemRegistro, 388, 339, 378}}) {
        auto r = criarLayout(c.layout);
        const double area = r->page.bandAreaHeight();
        EXPECT_NEAR(area, 1103.6, 0.1);
        EXPECT_EQ(r->band(nomeBanda(Secao::Entrega))->height, 187);
        EXPECT_EQ(r->band(nomeBanda(Secao::Recibo))->height, c.recibo);
        EXPECT_EQ(r->band(nomeBanda(Secao::Registro))->height, c.registro);
        EXPECT_EQ(r->band(nomeBanda(Secao::Compensacao))->height, c.compensacao);
        const bool tresCabem = c.recibo + c.registro + c.compensacao <= area;
        EXPECT_EQ(tresCabem, c.layout == Layout::TBoleto || c.layout == Layout::TBoleto021);
    }
}

TEST(Layouts, PaginasPorSecoesImpressas)
{
    struct Caso {
        const char* banco;
        bool entrega, registro;
        int paginas;
    };
    for (const Caso& c : {Caso{"341", false, false, 1}, Caso{"341", true, false, 1}, Caso{"341", false, true, 1},
                          Caso{"341", true, true, 2}, Caso{"104", false, true, 2}, Caso{"021", true, false, 1}}) {
        TblTitulo t = titulo(QString::fromLatin1(c.banco));
        t.ImprimeComprovanteEntrega = c.entrega ? aSim : aNao;
        t.ImprimeFichaRegistro = c.registro ? tSim : tNao;
        Filled f = filled(t);
        EXPECT_EQ(contarPaginas(*f.boleto.relatorio), c.paginas) << c.banco << c.entrega << c.registro;
    }
}

// ---- GerarPDF, printing and preview --------------------------------------------------

class Saida : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        antigo_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp_.path().toLocal8Bit());
        setImpressoras(&impressoras_);
        InstalaSaidaBoletos();
    }
    void TearDown() override
    {
        setImpressoras(nullptr);
        qputenv("TMPDIR", antigo_);
    }
    QString pastaPrivada() const { return temp_.filePath(QStringLiteral("keprafin-%1").arg(geteuid())); }

    QTemporaryDir temp_;
    QByteArray antigo_;
    TblImpressorasGravadas impressoras_{{QStringLiteral("Laser Escritório"), QStringLiteral("Kepra pdf Virtual")}};
};

TEST_F(Saida, GerarPdfNaPastaPrivada)
{
    TblTitulo t = titulo(QStringLiteral("341"));
    QStringList linhas{QStringLiteral("antiga")};
    const QString caminho = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), linhas);
    EXPECT_EQ(caminho, QDir(pastaPrivada()).filePath(QStringLiteral("Tit1234567500114122026130509.pdf")));
    struct stat st;
    ASSERT_EQ(lstat(QFile::encodeName(pastaPrivada()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("Não receber após o vencimento")});
    const kf::test::PdfInfo info = kf::test::pdfInfo(caminho);
    EXPECT_EQ(info.pages, 1);
    EXPECT_EQ(info.sizeName, QStringLiteral("A4"));
    const QString texto = kf::test::pdfText(caminho);
    EXPECT_TRUE(texto.contains(t.CodigoBarra().LinhaDigitavel())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("PADARIA SÃO JOÃO")));
    EXPECT_TRUE(impressoras_.impressoes.empty());
    EXPECT_TRUE(impressoras_.visualizacoes.empty());
}

TEST_F(Saida, NomeLimpo)
{
    TblTitulo t = titulo(QStringLiteral("341"));
    t.NumeroDocumento = QStringLiteral("NF 1/2:*?\"<>|\\\x01");
    QStringList linhas;
    const QString caminho = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), linhas);
    EXPECT_EQ(QFileInfo(caminho).fileName(), QStringLiteral("Tit1234567NF 1_2_________14122026130509.pdf"));
    EXPECT_TRUE(QFileInfo::exists(caminho));
    EXPECT_EQ(QFileInfo(caminho).absolutePath(), pastaPrivada());
}

TEST_F(Saida, RecusaNaoGravaArquivo)
{
    TblTitulo t = titulo(QStringLiteral("341"));
    t.NossoNumero = QStringLiteral("0");
    QStringList linhas{QStringLiteral("antiga")};
    EXPECT_THROW(t.GerarPDF(QStringLiteral("I"), QStringLiteral("A"), linhas), EblErro);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("antiga")});
    EXPECT_TRUE(QDir(pastaPrivada()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(impressoras_.impressoes.empty());
}

TEST_F(Saida, PastaRecusada)
{
    // A link planted where the folder should be is refused, not followed.
    QDir(temp_.path()).mkdir(QStringLiteral("alvo"));
    ASSERT_EQ(symlink(QFile::encodeName(temp_.filePath("alvo")).constData(),
                      QFile::encodeName(pastaPrivada()).constData()),
              0);
    TblTitulo t = titulo(QStringLiteral("341"));
    QStringList linhas;
    try {
        t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), linhas);
        ADD_FAILURE() << "no refusal";
    } catch (const EblErro& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("link simbólico"))) << e.mensagem().toStdString();
    }
    EXPECT_TRUE(QDir(temp_.filePath("alvo")).entryList(QDir::Files).isEmpty());
}

TEST_F(Saida, OperacaoEOrigem)
{
    struct Caso {
        const char* operacao;
        const char* origem;
        int impressoes, visualizacoes;
    };
    for (const Caso& c : {Caso{"X", "M", 0, 0}, Caso{"", "A", 0, 0}, Caso{"Imprimir", "M", 1, 0}, Caso{"I", "A", 1, 0},
                          Caso{"V", "M", 0, 1}}) {
        impressoras_.impressoes.clear();
        impressoras_.visualizacoes.clear();
        TblTitulo t = titulo(QStringLiteral("341"));
        QStringList linhas;
        EXPECT_FALSE(t.GerarPDF(QString::fromLatin1(c.operacao), QString::fromLatin1(c.origem), linhas).isEmpty());
        ASSERT_EQ(int(impressoras_.impressoes.size()), c.impressoes) << c.operacao << c.origem;
        EXPECT_EQ(int(impressoras_.visualizacoes.size()), c.visualizacoes);
        // Paper comes out of the report's printer, not the PDF printer chosen for the export.
        for (const auto& i : impressoras_.impressoes) {
            EXPECT_EQ(i.impressora, QStringLiteral("Laser Escritório"));
            EXPECT_EQ(i.paginas, 1);
        }
    }
}

TEST_F(Saida, SelecionaPrimeiraImpressoraPdf)
{
    TblTitulo t = titulo(QStringLiteral("341"));
    BoletoMontado b = montar(t);
    EXPECT_EQ(b.impressora, QStringLiteral("Laser Escritório"));
    SelecionarImpressoraPDF(b);
    EXPECT_EQ(b.impressora, QStringLiteral("Kepra pdf Virtual"));
}

TEST_F(Saida, ImprimirEVisualizar)
{
    TblTitulo t = titulo(QStringLiteral("104"));
    t.ImprimeFichaRegistro = tSim;
    t.Imprimir();
    t.Visualizar();
    ASSERT_EQ(impressoras_.impressoes.size(), 1u);
    EXPECT_EQ(impressoras_.impressoes[0].paginas, 2);
    EXPECT_EQ(impressoras_.impressoes[0].impressora, QStringLiteral("Laser Escritório"));
    EXPECT_EQ(impressoras_.visualizacoes, std::vector<int>{2});
}

TEST_F(Saida, CodigoDeBarrasLidoA300Dpi)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    for (const char* banco : {"341", "104", "021"}) {
        TblTitulo t = titulo(QString::fromLatin1(banco));
        BoletoMontado b = montar(t);
        const QImage pagina = kf::report::renderPageImage(*b.relatorio, 1, 300);
        const QString png = temp_.filePath(QStringLiteral("pagina.png"));
        ASSERT_TRUE(pagina.save(png));
        QProcess p;
        p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                       QStringLiteral("-Si25.enable"), png});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(QString::fromLatin1(p.readAllStandardOutput()).trimmed(), t.CodigoBarra().Codigo) << banco;
    }
}

// ---- Images ---------------------------------------------------------------------

TEST_F(Saida, ImagemBoletoMonocromatica)
{
    TblTitulo t = titulo(QStringLiteral("104")); // always the standard layout
    const QImage img = t.ImagemBoleto();
    EXPECT_EQ(img.format(), QImage::Format_Mono);
    EXPECT_EQ(img.size(), QSize(794, 1123));
}

TEST_F(Saida, FichaOndeEstiver)
{
    struct Caso {
        bool entrega, registro;
        int pagina;
        int alturaMenos; // the image is H - this high
    };
    // Receipt and ficha de registro: the fixed rectangle from y 720.
    for (const Caso& c : {Caso{false, true, 1, 719}, Caso{false, false, 1, 380}, Caso{true, false, 1, 567},
                          Caso{true, true, 2, 13}}) {
        TblTitulo t = titulo(QStringLiteral("341"));
        t.ImprimeComprovanteEntrega = c.entrega ? aSim : aNao;
        t.ImprimeFichaRegistro = c.registro ? tSim : tNao;
        BoletoMontado b = montar(t, Layout::TBoleto);
        EXPECT_EQ(posicaoFicha(*b.relatorio).pagina, c.pagina);
        const QImage ficha = t.ImagemFichaCompensacao();
        EXPECT_EQ(ficha.width(), 794);
        EXPECT_EQ(ficha.height(), 1123 - c.alturaMenos) << c.entrega << c.registro;
    }
}

// ---- Names and numbers -------------------------------------------------------------

TEST(NomeArquivo, DataHoraENomeSeguro)
{
    struct Caso {
        const char* nossoNumero;
        const char* documento;
        QDateTime momento;
        const char* nome;
    };
    for (const Caso& c : {Caso{"123", "5001", kAgora, "Tit123500114122026130509.pdf"},
                          Caso{"123", "5001", QDateTime(QDate(2026, 12, 14), QTime(0, 0)), "Tit123500114122026.pdf"},
                          Caso{"123", "5001", QDateTime(QDate(2026, 12, 14), QTime(0, 0, 1)), "Tit123500114122026000001.pdf"},
                          Caso{"1/2", "a:b*c?d\"e<f>g|h\\i", kAgora, "Tit1_2a_b_c_d_e_f_g_h_i14122026130509.pdf"},
                          Caso{"..", "\t", kAgora, "Tit.._14122026130509.pdf"}}) {
        TblTitulo t;
        t.NossoNumero = QString::fromLatin1(c.nossoNumero);
        t.NumeroDocumento = QString::fromLatin1(c.documento);
        EXPECT_EQ(NomeArquivoPDF(t, c.momento), QString::fromLatin1(c.nome));
    }
}

TEST(ModuloHsbc, Soma)
{
    struct Caso {
        const char *a, *b, *c, *soma;
    };
    TblTitulo t;
    for (const Caso& c : {Caso{"1", "2", "3", "6"}, Caso{"1,5", "2", "0", "3,5"}, Caso{"0,1", "0,2", "0", "0,3"},
                          Caso{"-1", "0,25", "0", "-0,75"}, Caso{"123456789012", "0", "0", "123456789012"}})
        EXPECT_EQ(t.ModuloHsbc(QString::fromLatin1(c.a), QString::fromLatin1(c.b), QString::fromLatin1(c.c)),
                  QString::fromLatin1(c.soma));
    for (const char* ruim : {"", "1.5", "abc"})
        EXPECT_THROW(t.ModuloHsbc(QString::fromLatin1(ruim), QStringLiteral("1"), QStringLiteral("1")), EblErro) << ruim;
}

TEST(Formatos, ValoresBrasileiros)
{
    struct Caso {
        qint64 centavos;
        const char* texto;
    };
    for (const Caso& c : {Caso{123450, "1.234,50"}, Caso{5, "0,05"}, Caso{100000000, "1.000.000,00"}, Caso{-123450, "-1.234,50"}})
        EXPECT_EQ(valorBoleto(TblMoeda::fromCentavos(c.centavos)), QString::fromLatin1(c.texto));
    EXPECT_EQ(reaisBoleto(TblMoeda::fromCentavos(123450)), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(maiusculas(QStringLiteral("ação é Ótima")), QStringLiteral("AÇÃO É ÓTIMA"));
}

} // namespace
