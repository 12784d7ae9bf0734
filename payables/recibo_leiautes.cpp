// The payment receipt layouts (see recibo_leiautes.h). Each copy of a
// receipt is one table of elements placed at the copy's top; the receipt's
// amounts and texts are worked out once per receipt, in the detail band's
// hook, and the elements print them.
#include "payables/recibo_leiautes.h"

#include "core/db/query.h"
#include "core/util/extenso.h"
#include "core/util/string_utils.h"
#include "payables/recibo_data_pagamento.h"

#include <QCoreApplication>

#include <array>

namespace kf::payables {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("ReciboPagar", texto); }

// The last number of each entry agrees with the copies ReciboPagar draws. The class works that
// number out itself, 1 for D and 2 for the others, so changing it here alone does not change the
// drawing. The two entries marked true are the layouts filled by preparaHistorico.
constexpr DefinicaoLeiaute kLeiautes[] = {
    {LeiauteRecibo::B, "LAYOUT_B", "ppReport1", false, 2},
    {LeiauteRecibo::F, "LAYOUT_F", "ppRLayout_F", false, 2},
    {LeiauteRecibo::E, "LAYOUT_E", "ppReport5", false, 2},
    {LeiauteRecibo::C, "LAYOUT_C", "ppReport2", true, 2},
    {LeiauteRecibo::D, "LAYOUT_D", "ppReport3", true, 1},
};
// Kept out of the table because leiauteDoRecibo returns it when no entry matches.
constexpr DefinicaoLeiaute kLeiauteA = {LeiauteRecibo::A, "", "ppReport4", false, 1};

const char* const kFechoQuitacao =
    "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. ";
const char* const kFechoSimples = "Por ser verdade, firmo o presente recibo. ";
const char* const kReferenteA = "referente ao pagamento do(s):";

// Layout C lists at most this many payment lines and notes.
constexpr int kLinhasLeiauteC = 4;
// Also the wrapping threshold: calculado and campo turn word wrap on only for elements taller than
// this.
constexpr double kLinha = 16;      // one line of 10-point text, in pixels
// ajustaAlturas divides an element's top by this height to find its copy, so the copies must be
// stacked exactly this far apart.
constexpr double kAlturaVia = 520; // one copy of a two-copy receipt
constexpr double kLargura = 718;   // the A4 band between 10 mm margins

qint64 centavos(db::Dataset& ds, const char* campo) { return ds.FieldByName(QLatin1String(campo)).AsCents(); }
QString texto(db::Dataset& ds, const char* campo) { return ds.FieldByName(QLatin1String(campo)).AsString(); }

// What one receipt prints beyond its row's fields.
struct Recibo {
    // In cents. The figures and the amount in words are both produced from this one value.
    qint64 valor = 0;
    // Layouts B, E and F keep this text. C and D clear it and choose the wording from the payments
    // found.
    QString referencia = tr(kReferenteA);
    QStringList formas;       // payment lines (C, D, F)
    QStringList notasTitulo;  // C: left column of the notes
    QStringList notas;        // C: right column
    QString fecho = tr(kFechoQuitacao);
};

class ReciboPagar : public report::Report {
public:
    // Elements are created once, here, before any row is read. Their callbacks capture this object
    // and read atual_ at print time, so the report must stay at its address and the dialog must
    // outlive it.
    ReciboPagar(TF_Titulo_Pagar_DataPagamento& dialogo, LeiauteRecibo leiaute, const QDate& hoje)
        : d_(dialogo), leiaute_(leiaute), hoje_(hoje)
    {
        dataset = d_.Q_Recibo;
        printIfEmpty = false;
        title = tr("Recibo");
        report::Band& banda = addBand(report::BandType::Detail, QStringLiteral("ppDetailBand"), kAlturaVia);
        const int vias = leiaute == LeiauteRecibo::D ? 1 : 2;
        // The second copy repeats the first 520 pixels lower, inside the same band, so both print
        // from a single row of Q_Recibo.
        for (int via = 1; via <= vias; ++via)
            adicionaVia(banda, (via - 1) * kAlturaVia, via);
        banda.height = vias * kAlturaVia;
        // The order matters: ajustaAlturas sizes the band from the number of payment lines that
        // preparaRecibo has just collected.
        banda.beforePrint = [this](report::Band& b, const report::PrintContext&, bool&) {
            preparaRecibo();
            ajustaAlturas(b);
        };
    }

private:
    using Element = report::Element;

    void rotulo(report::Band& b, const QString& nome, double x, double y, double w, const QString& legenda,
                bool negrito = false)
    {
        Element e = report::label(nome, x, y, w, kLinha, legenda);
        e.font.setBold(negrito);
        b.add(e);
    }
    // A text worked out when it prints.
    void calculado(report::Band& b, const QString& nome, double x, double y, double w, double h,
                   std::function<QString()> valor, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop)
    {
        Element e = report::label(nome, x, y, w, h, {});
        e.wordWrap = h > kLinha;
        e.alignment = alinhamento;
        // The function is stored and runs each time the element prints, which lets the layout be
        // built while the queries are still closed.
        e.onPrint = [valor = std::move(valor)](Element&, const report::PrintContext&, QString& t) { t = valor(); };
        b.add(e);
    }
    // Prints a field of the report's own dataset, Q_Recibo. Values from the other queries or from
    // atual_ have to go through calculado instead.
    void campo(report::Band& b, const QString& nome, double x, double y, double w, double h, const char* campoRecibo)
    {
        Element e = report::dbText(nome, x, y, w, h, QString::fromLatin1(campoRecibo));
        e.wordWrap = h > kLinha;
        b.add(e);
    }
    // An empty company query prints blanks instead of reading a field of a row that does not
    // exist.
    static QString deEmpresa(db::Query* q, const char* campo) { return q->IsEmpty() ? QString() : texto(*q, campo); }

    // Places the elements of one copy, with each position relative to y. The section offsets are
    // fixed, so a section that grows must still end before the next one starts, except for the
    // payment lines that ajustaAlturas stretches.
    void adicionaVia(report::Band& b, double y, int via)
    {
        // The copy number keeps element names distinct between copies. It goes at the end because
        // ajustaAlturas recognises the payment memo by the start of its name.
        const QString n = QStringLiteral("_%1").arg(via);
        const bool f = leiaute_ == LeiauteRecibo::F;
        db::Query* empresa = d_.Q_Empresa_Report;
        db::Query* firma = d_.Q_Firma;

        // 1. Heading.
        Element logo = report::image(QStringLiteral("ppImageLogo") + n, 0, y, 90, 40);
        logo.stretch = true;
        logo.keepAspect = true;
        // Runs once per copy of each receipt. Logotipo keeps the image after its first call, so
        // the logo is not loaded again each time.
        logo.onPrint = [this](Element& e, const report::PrintContext&, QString&) { e.image = d_.Logotipo(); };
        b.add(logo);
        Element titulo = report::label(QStringLiteral("ppLabelTitulo") + n, 100, y + 8, 200, 26, tr("  Recibo"));
        titulo.font.setPointSize(16);
        titulo.font.setBold(true);
        b.add(titulo);
        rotulo(b, QStringLiteral("ppLabelValorRecebido") + n, 430, y + 14, 110, tr("Valor Recebido"), true);
        rotulo(b, QStringLiteral("ppLabelRS") + n, 545, y + 14, 24, tr("R$"), true);
        calculado(b, QStringLiteral("ppValorRecebido") + n, 570, y + 14, 148, kLinha,
                  [this] { return valorRecibo(atual_.valor); }, Qt::AlignRight | Qt::AlignTop);
        rotulo(b, QStringLiteral("ppLabelVia") + n, 640, y, 78, via == 1 ? tr("1ª Via") : tr("2ª Via"));

        // 2. Company.
        const double ye = y + 48;
        rotulo(b, QStringLiteral("ppLabelEmpresa") + n, 0, ye, 70, tr("Empresa"), true);
        calculado(b, QStringLiteral("ppEmpresa") + n, 75, ye, 640, kLinha, [empresa] { return deEmpresa(empresa, "RAZAO_SOCIAL"); });
        if (f) {
            rotulo(b, QStringLiteral("ppLabelEndereco") + n, 0, ye + kLinha, 70, tr("Endereço"), true);
            calculado(b, QStringLiteral("ppFilial") + n, 75, ye + kLinha, 640, kLinha, [empresa] {
                return deEmpresa(empresa, "FILIAL") + QStringLiteral(" ") + deEmpresa(empresa, "ENDERECO");
            });
        } else {
            rotulo(b, QStringLiteral("ppLabelFilial") + n, 0, ye + kLinha, 70, tr("Filial"), true);
            calculado(b, QStringLiteral("ppFilial") + n, 75, ye + kLinha, 300, kLinha, [empresa] { return deEmpresa(empresa, "FILIAL"); });
            rotulo(b, QStringLiteral("ppLabelEndereco") + n, 380, ye + kLinha, 60, tr("Endereço"), true);
            calculado(b, QStringLiteral("ppEndereco") + n, 445, ye + kLinha, 273, kLinha, [empresa] { return deEmpresa(empresa, "ENDERECO"); });
        }
        rotulo(b, QStringLiteral("ppLabelFone") + n, 0, ye + 2 * kLinha, 70, tr("Fone/Fax"), true);
        calculado(b, QStringLiteral("ppFone") + n, 75, ye + 2 * kLinha, 150, kLinha, [empresa] { return deEmpresa(empresa, "FAX"); });
        rotulo(b, QStringLiteral("ppLabelCnpj") + n, 230, ye + 2 * kLinha, 40, tr("CNPJ"), true);
        // F prints the formatted fields for this number and for the state registration below,
        // where the other layouts print the plain ones.
        calculado(b, QStringLiteral("ppCnpj") + n, 275, ye + 2 * kLinha, 150, kLinha,
                  [empresa, f] { return deEmpresa(empresa, f ? "CGC_FORMATADO" : "CGC"); });
        rotulo(b, QStringLiteral("ppLabelInscricao") + n, 430, ye + 2 * kLinha, f ? 120 : 70,
               f ? tr("Inscrição Estadual") : tr("Inscr. Est."), true);
        calculado(b, QStringLiteral("ppInscricao") + n, f ? 555 : 505, ye + 2 * kLinha, f ? 163 : 213, kLinha,
                  [empresa, f] { return deEmpresa(empresa, f ? "INSCRICAO_ESTADUAL_FORMATADO" : "INSCRICAO_ESTADUAL"); });

        // 3. Declaration.
        const double yd = y + 104;
        // F's text already ends in a space and the other does not. The callback below adds the
        // missing one, so both put exactly one space before the company's name.
        const QString declaro = f ? tr("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
                                  : tr("DECLARO, para os devidos fins de direito, ter recebido da firma");
        calculado(b, QStringLiteral("ppDeclaro") + n, 0, yd, kLargura, kLinha, [declaro, firma, f] {
            return declaro + (f ? QString() : QStringLiteral(" ")) + deEmpresa(firma, "RAZAO_SOCIAL");
        });
        rotulo(b, QStringLiteral("ppLabelImportancia") + n, 0, yd + kLinha, 190, tr("a importância líquida de R$"));
        calculado(b, QStringLiteral("ppValorLiquido") + n, 195, yd + kLinha, 130, kLinha,
                  [this] { return valorRecibo(atual_.valor); });
        // Two lines high, so a long amount in words wraps instead of running past the margin.
        calculado(b, QStringLiteral("ppExtenso") + n, 0, yd + 2 * kLinha, kLargura, 2 * kLinha,
                  [this] { return extensoRecibo(atual_.valor); });

        // 4. What was paid.
        const double yr = y + 174;
        calculado(b, QStringLiteral("ppReferente") + n, 0, yr, kLargura, kLinha, [this] { return atual_.referencia; });
        rotulo(b, QStringLiteral("ppLabelTitulos") + n, 0, yr + kLinha, 110, tr("Título(s):"), true);
        campo(b, QStringLiteral("ppTitulos") + n, 115, yr + kLinha, 603, 2 * kLinha, "NUMERO_TITULO");
        rotulo(b, QStringLiteral("ppLabelEmissao") + n, 0, yr + 3 * kLinha, 110,
               f ? tr("Data de Emissão:") : tr("Emissão(ões):"), true);
        campo(b, QStringLiteral("ppEmissao") + n, 115, yr + 3 * kLinha, 603, kLinha, "EMISSAO");
        if (leiaute_ == LeiauteRecibo::E) {
            rotulo(b, QStringLiteral("ppLabelVencimento") + n, 0, yr + 4 * kLinha, 110, tr("Vencimento(s):"), true);
            campo(b, QStringLiteral("ppVencimento") + n, 115, yr + 4 * kLinha, 603, kLinha, "VENCIMENTO");
        }

        // 5. Payment details.
        const double yp = y + 268;
        if (leiaute_ == LeiauteRecibo::C || leiaute_ == LeiauteRecibo::D || f) {
            rotulo(b, QStringLiteral("ppLabelFormas") + n, 0, yp, 300,
                   f ? tr("Através das formas de Pagamento:") : tr("Através das formas de pagamento:"), true);
            // The four lines are the starting height, from 284 to 348 within the copy, and the
            // notes begin exactly at 348. In D and F ajustaAlturas makes the memo taller; in C it
            // stays as it is, because the list is cut at four lines.
            Element formas = report::memo(QStringLiteral("ppFormas") + n, 0, yp + kLinha, kLargura,
                                          kLinhasLeiauteC * kLinha, {});
            formas.onPrint = [this](Element&, const report::PrintContext&, QString& t) { t = atual_.formas.join(QLatin1Char('\n')); };
            b.add(formas);
        }
        if (leiaute_ == LeiauteRecibo::C) {
            rotulo(b, QStringLiteral("ppLabelObservacoes") + n, 0, yp + 5 * kLinha, 200, tr("Observações:"), true);
            // This memo and the one to its right are read across, line by line, so notasTitulo and
            // notas must always have the same number of entries.
            Element esquerda = report::memo(QStringLiteral("ppNotasTitulo") + n, 0, yp + 6 * kLinha, 200,
                                            kLinhasLeiauteC * kLinha, {});
            esquerda.onPrint = [this](Element&, const report::PrintContext&, QString& t) { t = atual_.notasTitulo.join(QLatin1Char('\n')); };
            b.add(esquerda);
            Element direita = report::memo(QStringLiteral("ppNotas") + n, 205, yp + 6 * kLinha, 513,
                                           kLinhasLeiauteC * kLinha, {});
            direita.onPrint = [this](Element&, const report::PrintContext&, QString& t) { t = atual_.notas.join(QLatin1Char('\n')); };
            b.add(direita);
        }
        if (f) {
            rotulo(b, QStringLiteral("ppLabelObservacao") + n, 0, yp + 5 * kLinha, 200, tr("Observação:"), true);
            campo(b, QStringLiteral("ppObservacao") + n, 0, yp + 6 * kLinha, kLargura, 2 * kLinha, "OBSERVACAO");
        }

        // 6. to 8. Closing, place and date, signature.
        const double yf = y + 440;
        calculado(b, QStringLiteral("ppFecho") + n, 0, yf, kLargura, 2 * kLinha, [this] { return atual_.fecho; });
        // F takes the city and state from one field, the others only the city. The date is the
        // receipt's date or, when there is none, the day passed to the constructor.
        calculado(b, QStringLiteral("ppLocalData") + n, 0, yf + 2 * kLinha + 4, 360, kLinha, [this, firma, f] {
            return deEmpresa(firma, f ? "CIDADE_UF" : "CIDADE") + QStringLiteral(", ") + dataPorExtenso(dataEmissao());
        });
        Element linha = report::shape(QStringLiteral("ppLinhaAssinatura") + n, 380, yf + 2 * kLinha + 2, 338, 1,
                                      report::ShapeKind::HorizontalLine);
        b.add(linha);
        rotulo(b, QStringLiteral("ppLabelAssinatura") + n, 380, yf + 2 * kLinha + 4, 338, tr("Assinatura"));
        const double ys = yf + 3 * kLinha + 6;
        rotulo(b, QStringLiteral("ppLabelNome") + n, 0, ys, 40, tr("Nome"), true);
        campo(b, QStringLiteral("ppNome") + n, 45, ys, 315, kLinha, "RAZAO_SOCIAL_FORNECEDOR");
        rotulo(b, QStringLiteral("ppLabelEnderecoFornecedor") + n, 365, ys, 60, tr("Endereço"), true);
        campo(b, QStringLiteral("ppEnderecoFornecedor") + n, 430, ys, 288, kLinha, "ENDERECO_FORNECEDOR");
        rotulo(b, QStringLiteral("ppLabelCidade") + n, 0, ys + kLinha, 40, tr("Cidade"), true);
        campo(b, QStringLiteral("ppCidade") + n, 45, ys + kLinha, 315, kLinha, "CIDADE_FORNECEDOR");
        rotulo(b, QStringLiteral("ppLabelCgc") + n, 365, ys + kLinha, 60, tr("CPF/CNPJ:"), true);
        campo(b, QStringLiteral("ppCgc") + n, 430, ys + kLinha, 288, kLinha, "CGC");
    }

    QDate dataEmissao() const { return d_.DataDoRecibo().value_or(hoje_); }

    // The amounts and texts of the receipt of Q_Recibo's current row.
    void preparaRecibo()
    {
        // Starts from the defaults for each row, so lines, notes and amounts of the previous payee
        // do not carry over.
        atual_ = Recibo();
        switch (leiaute_) {
        case LeiauteRecibo::B:
        case LeiauteRecibo::E:
            // Reopens the payment query for the payee of the current row. It has to come before
            // the amount is read, or the amount would belong to the previous payee.
            d_.AbrePagamento();
            atual_.valor = centavos(*d_.Q_Pagamento, "VALOR_PAGO");
            break;
        case LeiauteRecibo::F:
            d_.AbrePagamento();
            d_.AbreFormaPagamento();
            atual_.valor = centavos(*d_.Q_Pagamento, "VALOR_PAGO");
            // Only F chooses its closing; the other layouts keep the full discharge set by
            // default.
            atual_.fecho = fechoLeiauteF(texto(*d_.Q_Recibo, "BAIXA_LIQUIDADA"));
            // One line per payment, with two spaces between type, document, date and value. The
            // number of lines is not limited here, since ajustaAlturas makes room for them.
            for (d_.Q_FormaPagamento->First(); !d_.Q_FormaPagamento->Eof(); d_.Q_FormaPagamento->Next())
                atual_.formas << texto(*d_.Q_FormaPagamento, "TIPO") + QStringLiteral("  ")
                        + texto(*d_.Q_FormaPagamento, "DOCUMENTO") + QStringLiteral("  ")
                        + texto(*d_.Q_FormaPagamento, "DATA") + QStringLiteral("  ")
                        + texto(*d_.Q_FormaPagamento, "VALOR");
            break;
        case LeiauteRecibo::C:
        case LeiauteRecibo::D: preparaHistorico(); break;
        // CriaReciboPagar builds ReciboLeiauteA for this layout, so the case only completes the
        // switch.
        case LeiauteRecibo::A: break;
        }
    }

    // Layouts C and D: the payee's payments on the receipt date.
    void preparaHistorico()
    {
        // The total lives in the dialog and outlasts this receipt, so it is cleared before
        // anything is added.
        d_.v_valor_titulo = 0;
        atual_.referencia.clear();
        // Without a receipt date the history is opened with a null date, not with today's. The
        // fallback to today in dataEmissao affects only the printed date.
        d_.AbreHistorico(d_.DataDoRecibo().value_or(QDate()));
        db::Query& h = *d_.Q_HistoricoPagamento;
        // With no payments the receipt still prints, with a zero amount, no reference text and no
        // payment lines.
        if (h.IsEmpty())
            return;
        h.First();
        // The wording is decided by the first row alone, even when the history covers several
        // titles. The count includes that title's payments on other dates, which is how a final
        // payment is told from a single one.
        const int baixas = d_.QuantidadeBaixas(h.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt());
        atual_.referencia = textoReferencia(baixas, h.FieldByName(QStringLiteral("DATA_BAIXA")).AsDate(),
                                            h.FieldByName(QStringLiteral("DATA_PAGAMENTO")).AsDate());
        // Read once from the first row, outside the loop below, so it is not added again for each
        // payment line.
        d_.v_valor_titulo += centavos(h, "TOTAL_VALOR_LIQUIDO");
        atual_.valor = d_.v_valor_titulo;
        const bool c = leiaute_ == LeiauteRecibo::C;
        QString tituloAnterior;
        for (h.First(); !h.Eof(); h.Next()) {
            // C stops at four lines because its memo does not grow. D takes them all.
            if (!c || atual_.formas.size() < kLinhasLeiauteC)
                atual_.formas << texto(h, "DESCRICAO");
            const QString observacao = texto(h, "OBSERVACAO");
            if (c && !observacao.trimmed().isEmpty() && atual_.notas.size() < kLinhasLeiauteC) {
                const QString titulo = texto(h, "NUMERO_TITULO");
                // A title is printed only beside the first of its consecutive notes. Notes of
                // titles 101, 101 and 102 give "101", " " and "102" on the left; the single space
                // holds the line so that each note stays beside its title.
                atual_.notasTitulo << (titulo != tituloAnterior ? titulo : QStringLiteral(" "));
                tituloAnterior = titulo;
                atual_.notas << observacao;
            }
        }
    }

    // D and F: the payment lines take the room they need and push what lies
    // below them down.
    void ajustaAlturas(report::Band& b)
    {
        if (leiaute_ != LeiauteRecibo::D && leiaute_ != LeiauteRecibo::F)
            return;
        // Room beyond the four lines already reserved: six payments give 2 * 16 = 32 pixels, three
        // give 0.
        const double extra = std::max<qsizetype>(0, atual_.formas.size() - kLinhasLeiauteC) * kLinha;
        const int vias = leiaute_ == LeiauteRecibo::D ? 1 : 2;
        // The original positions are saved once, before the first adjustment. Each receipt is laid
        // out from them, so the extra height of one does not add to the next, and a short receipt
        // after a long one shrinks back. Elements must not be added or reordered after this point.
        if (base_.empty())
            for (const Element& e : b.elements)
                base_.push_back({e.top, e.height});
        const double alturaVia = kAlturaVia + extra;
        for (size_t i = 0; i < b.elements.size(); ++i) {
            Element& e = b.elements[i];
            // Splits the original top into copy and distance within the copy: 960 gives copy 1,
            // counted from 0, and 440 inside it.
            const int via = int(base_[i].first / kAlturaVia);
            const double dentro = base_[i].first - via * kAlturaVia;
            // The comparison is strict so that the memo, which starts at exactly 284, stays in
            // place and only what lies below it moves. With 32 extra pixels, the second copy's
            // closing goes from 960 to 552 + 440 + 32 = 1024.
            e.top = via * alturaVia + dentro + (dentro > 268 + kLinha ? extra : 0);
            e.height = base_[i].second + (e.name.startsWith(QLatin1String("ppFormas")) ? extra : 0);
        }
        b.height = vias * alturaVia;
    }

    TF_Titulo_Pagar_DataPagamento& d_;
    LeiauteRecibo leiaute_;
    QDate hoje_;
    Recibo atual_;
    std::vector<std::pair<double, double>> base_;
};

// Layout A: one block per selected title.
class ReciboLeiauteA : public report::Report {
public:
    // Reads everything from its own query through the print context, so Q_Recibo and the amounts
    // worked out by ReciboPagar play no part in it. The callbacks do not capture the dialog.
    explicit ReciboLeiauteA(TF_Titulo_Pagar_DataPagamento& dialogo)
    {
        dataset = dialogo.Q_Recibo_layoutA;
        printIfEmpty = false;
        title = tr("Recibo");
        using namespace report;
        // The height given here is provisional; the last line of the constructor replaces it with
        // the height actually used.
        Band& b = addBand(BandType::Detail, QStringLiteral("ppGroupHeaderBand4"), kAlturaVia);
        Element titulo = label(QStringLiteral("ppLabelTitulo"), 0, 0, kLargura, 24, tr("R E C I B O"));
        titulo.font.setBold(true);
        titulo.font.setPointSize(14);
        titulo.alignment = Qt::AlignHCenter | Qt::AlignTop;
        b.add(titulo);
        struct Valor {
            const char* rotulo;
            const char* campo;
        };
        const Valor valores[] = {{"VALOR .....................", "VALOR"},
                                 {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                                 {"DESCONTOS...........", "DESCONTOS"},
                                 {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
        // The four amounts are placed at 36, 54, 72 and 90. y leaves the loop at 108 and, with the
        // gap of 8, the text below starts at 116.
        double y = 36;
        for (const Valor& v : valores) {
            b.add(label(QStringLiteral("ppLabel_%1").arg(QLatin1String(v.campo)), 420, y, 160, kLinha, tr(v.rotulo)));
            b.add(label(QStringLiteral("ppLabelRS_%1").arg(QLatin1String(v.campo)), 580, y, 24, kLinha, tr("R$")));
            Element valor = label(QStringLiteral("ppValor_%1").arg(QLatin1String(v.campo)), 604, y, 114, kLinha, {});
            valor.alignment = Qt::AlignRight | Qt::AlignTop;
            // Copied into a string that the callback holds by value, because the local array is
            // gone by the time the element prints.
            const QString nome = QString::fromLatin1(v.campo);
            valor.onPrint = [nome](Element&, const PrintContext& ctx, QString& t) {
                t = valorRecibo(ctx.dataset->FieldByName(nome).AsCents());
            };
            b.add(valor);
            y += 18;
        }
        y += 8;
        b.add(dbText(QStringLiteral("ppRecebemosDe"), 0, y, kLargura, kLinha, QStringLiteral("RECEBEMOS_DE")));
        b.add(label(QStringLiteral("ppLabelImportancia"), 0, y + 20, 130, kLinha, tr("A Importância de :")));
        Element extenso = label(QStringLiteral("ppExtenso"), 135, y + 20, 583, 2 * kLinha, {});
        extenso.wordWrap = true;
        extenso.onPrint = [](Element&, const PrintContext& ctx, QString& t) {
            t = extensoRecibo(ctx.dataset->FieldByName(QStringLiteral("VALOR")).AsCents());
        };
        b.add(extenso);
        b.add(label(QStringLiteral("ppLabelReferente"), 0, y + 56, 90, kLinha, tr("Referente a:")));
        b.add(dbText(QStringLiteral("ppReferente"), 95, y + 56, 623, kLinha, QStringLiteral("NUMERO_TITULO")));
        // From here on positions follow from y: the bank line is at 196 and the payee's block
        // starts at 224.
        const double yb = y + 80;
        b.add(label(QStringLiteral("ppLabelBanco"), 0, yb, 50, kLinha, tr("BANCO")));
        b.add(dbText(QStringLiteral("ppBanco"), 55, yb, 60, kLinha, QStringLiteral("CODIGO_BANCO")));
        b.add(label(QStringLiteral("ppLabelAgencia"), 130, yb, 60, kLinha, tr("AGENCIA")));
        b.add(dbText(QStringLiteral("ppAgencia"), 195, yb, 90, kLinha, QStringLiteral("CODIGO_AGENCIA")));
        b.add(label(QStringLiteral("ppLabelConta"), 300, yb, 80, kLinha, tr("C/ CORRENTE")));
        b.add(dbText(QStringLiteral("ppConta"), 385, yb, 150, kLinha, QStringLiteral("CONTA_CORRENTE_FORNECEDOR")));
        double yp = yb + 28;
        // Each name serves both as the field to read and as the ending of the element's name. The
        // four lines take 18 pixels each, from 224 to 296.
        for (const char* c : {"RAZAO_SOCIAL", "ENDERECO", "CIDADE", "UF"}) {
            b.add(dbText(QStringLiteral("pp_%1").arg(QLatin1String(c)), 0, yp, 500, kLinha, QString::fromLatin1(c)));
            yp += 18;
        }
        b.add(label(QStringLiteral("ppLabelCgc"), 0, yp, 70, kLinha, tr("CNPJ/CPF:")));
        b.add(dbText(QStringLiteral("ppCgc"), 75, yp, 200, kLinha, QStringLiteral("CGC")));
        b.add(label(QStringLiteral("ppLabelFone"), 300, yp, 45, kLinha, tr("FONE:")));
        b.add(dbText(QStringLiteral("ppFone"), 350, yp, 200, kLinha, QStringLiteral("FONE")));
        Element local = label(QStringLiteral("ppDataVencimentoDesc"), 0, yp + 30, kLargura, kLinha, {});
        local.onPrint = [](Element&, const PrintContext& ctx, QString& t) {
            // The date printed beside the city is the title's due date, not the date of the dialog
            // or of today. The month name is left as NomeMes returns it, while dataPorExtenso puts
            // it in capitals.
            const QDate vencimento = ctx.dataset->FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate();
            t = ctx.dataset->FieldByName(QStringLiteral("CIDADE_EMPRESA")).AsString() + QStringLiteral(", ")
                + vencimento.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + NomeMes(vencimento.month())
                + QStringLiteral(" de ") + vencimento.toString(QStringLiteral("yyyy"));
        };
        b.add(local);
        // With the positions above this is 296 + 60 = 356, so each title takes less than the 520
        // pixels of a ReciboPagar copy.
        b.height = yp + 60;
    }
};

} // namespace

// The comparison is exact and case-sensitive: "LAYOUT_C" selects C, while "layout_c" or an unknown
// name falls back to A. The reference points to constant data of this file, so it stays valid for
// the whole run.
const DefinicaoLeiaute& leiauteDoRecibo(const QString& configuracao)
{
    for (const DefinicaoLeiaute& d : kLeiautes)
        if (configuracao == QLatin1String(d.configuracao))
            return d;
    return kLeiauteA;
}

QString valorRecibo(qint64 centavos) { return FormataCentavos(centavos); }

// The words are made from the absolute amount: -12550 and 12550 cents give the same text.
// valorRecibo receives the amount with its sign.
QString extensoRecibo(qint64 centavos)
{
    TExtenso extenso;
    extenso.SetCentavos(centavos < 0 ? -centavos : centavos);
    return QStringLiteral("(") + extenso.Text() + QStringLiteral(")");
}

// The day has two digits and the year four, so 05/03/2024 gives "05", the month name in capitals
// and "2024".
QString dataPorExtenso(const QDate& data)
{
    return data.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + NomeMes(data.month()).toUpper()
        + QStringLiteral(" de ") + data.toString(QStringLiteral("yyyy"));
}

// Equal dates mean the payment settled the title: one payment gives "total", three give "final".
// Different dates give "parcial", even for a single payment, and a count below 1 gives no text.
QString textoReferencia(int qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento)
{
    if (qtdBaixas < 1)
        return {};
    // The validity test is needed because two invalid dates compare equal, and an unsettled title
    // would otherwise read as fully paid.
    if (dataBaixa.isValid() && dataBaixa == dataPagamento)
        return qtdBaixas == 1 ? tr("referente ao pagamento total do(s):") : tr("referente ao pagamento final do(s):");
    return tr("referente ao pagamento parcial do(s):");
}

// Only the exact text "0" selects the short closing; any other value gives the full discharge.
QString fechoLeiauteF(const QString& baixaLiquidada)
{
    return baixaLiquidada != QLatin1String("0") ? tr(kFechoQuitacao) : tr(kFechoSimples);
}

// Neither report opens its main dataset, so the caller opens Q_Recibo or Q_Recibo_layoutA before
// printing. Both reports use queries owned by the dialog, which must stay alive until printing
// ends. Layout A does not use hoje.
std::unique_ptr<report::Report> CriaReciboPagar(TF_Titulo_Pagar_DataPagamento& dialogo, LeiauteRecibo leiaute,
                                                const QDate& hoje)
{
    if (leiaute == LeiauteRecibo::A)
        return std::make_unique<ReciboLeiauteA>(dialogo);
    return std::make_unique<ReciboPagar>(dialogo, leiaute, hoje);
}

} // namespace kf::payables
