// The text printer (see the header).
#include "core/report/text_printer.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/util/private_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QFile>

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <map>

namespace kf::report {

namespace {

constexpr char ESC = 27;

// Horizontal motion per column in 1/120 inch for a pitch (ESC $ moves in
// 1/60 inch; halves are rounded when the position is made).
int avanco120(Pitch p)
{
    // At S17cpp a column is 7/120 inch, so 120 / 7 = 17.14 columns go to the inch, the same figure
    // `cpi` gives the PDF.
    switch (p) {
    case Pitch::S10cpp: return 12;
    case Pitch::S12cpp: return 10;
    case Pitch::S17cpp: return 7;
    case Pitch::S20cpp: return 6;
    }
    return 12;
}

// Each sequence sets both the base pitch (ESC P or ESC M) and condensed on or off, so the result
// never depends on the pitch in force before it.
QByteArray selecionaPitch(Pitch p)
{
    switch (p) {
    case Pitch::S10cpp: return QByteArray("\x1bP\x12", 3);       // pica, condensed off
    case Pitch::S12cpp: return QByteArray("\x1bM\x12", 3);       // elite, condensed off
    case Pitch::S17cpp: return QByteArray("\x1bP\x0f", 3);       // condensed pica
    case Pitch::S20cpp: return QByteArray("\x1bM\x0f", 3);       // condensed elite
    }
    return {};
}

// When several sizes are combined the narrowest wins: comp12 | comp20 prints at 20 cpp. A text
// with no size flag, bold or not, keeps the job's pitch.
Pitch pitchDoTexto(unsigned fontes, Pitch padrao)
{
    if (fontes & comp20)
        return Pitch::S20cpp;
    if (fontes & comp17)
        return Pitch::S17cpp;
    if (fontes & comp12)
        return Pitch::S12cpp;
    return padrao;
}

// Relies on `coluna` being at least 1, as `ImpF` makes it. The distance is taken from column 1
// each time, so rounding does not add up along the line: at S17cpp columns 2 and 3 stand at 4 and
// 7 units.
void posicao(QByteArray& out, int coluna, Pitch padrao)
{
    const int unidades = ((coluna - 1) * avanco120(padrao) + 1) / 2;
    out += ESC;
    out += '$';
    // Low byte first: column 81 at 10 cpp is 960 / 2 = 480 units, sent as 224 and 1.
    out += char(unidades % 256);
    out += char(unidades / 256);
}

double cpi(Pitch p)
{
    switch (p) {
    case Pitch::S10cpp: return 10;
    case Pitch::S12cpp: return 12;
    case Pitch::S17cpp: return 17.14;
    case Pitch::S20cpp: return 20;
    }
    return 10;
}

} // namespace

// The order matters: the reset would undo whatever came before it, and ESC C counts the page in
// lines of the spacing already set.
QByteArray cabecalhoEscP(const TrabalhoTexto& t)
{
    QByteArray out;
    out += ESC;
    out += '@';
    out += ESC;
    out += t.lpp == Lpp::Oito ? '0' : '2';
    out += ESC;
    out += 'C';
    // The length is one byte and must not be 0, which ESC C reads as the start of a length in
    // inches.
    out += char(std::clamp(t.linhas, 1, 127));
    out += selecionaPitch(t.pitch);
    return out;
}

// The paper only moves forward, so the texts, which may come in any order, are first grouped by
// line in an ordered map.
void acrescentaPaginaEscP(QByteArray& out, const TrabalhoTexto& t, const PaginaTexto& pagina)
{
    std::map<int, std::vector<const TextoPagina*>> porLinha;
    for (const TextoPagina& tx : pagina.textos)
        porLinha[tx.linha].push_back(&tx);
    int linha = 1;
    for (auto& [numero, textos] : porLinha) {
        for (; linha < numero; ++linha)
            out += "\r\n";
        // Stable, so texts placed at the same column overprint in the order the job gave them.
        std::stable_sort(textos.begin(), textos.end(),
                         [](const TextoPagina* a, const TextoPagina* b) { return a->coluna < b->coluna; });
        for (const TextoPagina* tx : textos) {
            posicao(out, tx->coluna, t.pitch);
            const Pitch p = pitchDoTexto(tx->fontes, t.pitch);
            if (p != t.pitch)
                out += selecionaPitch(p);
            // The literal is split because E and F are hex digits and would otherwise be read as
            // part of the \x escape.
            if (tx->fontes & negrito)
                out += QByteArray("\x1b" "E", 2);
            out += fixedwidth::encodeWindows1252(tx->texto);
            if (tx->fontes & negrito)
                out += QByteArray("\x1b" "F", 2);
            // The next text sends a pitch only when it differs from the job's, so the job's pitch
            // must be back in force here.
            if (p != t.pitch)
                out += selecionaPitch(t.pitch);
        }
    }
    // Sent for a page without texts too, so a blank page still feeds its sheet.
    out += "\r\f";
}

QByteArray bytesEscP(const TrabalhoTexto& t)
{
    QByteArray out = cabecalhoEscP(t);
    for (const PaginaTexto& pagina : t.paginas)
        acrescentaPaginaEscP(out, t, pagina);
    return out;
}

void gravaPdfTexto(const TrabalhoTexto& t, const QString& arquivo)
{
    const double lpi = t.lpp == Lpp::Oito ? 8 : 6;
    // Half an inch is added for a quarter-inch margin on each side: 80 columns at 10 cpi and 66
    // lines at 6 lpi make 8.5 by 11.5 inches.
    const QSizeF polegadas(t.colunas / cpi(t.pitch) + 0.5, t.linhas / lpi + 0.5);
    QPdfWriter pdf(arquivo);
    pdf.setResolution(720);
    pdf.setPageSize(QPageSize(polegadas, QPageSize::Inch, QStringLiteral("Formulário"), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&pdf))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral("."));
    const double linhaPx = 720 / lpi;
    const double colunaPx = 720 / cpi(t.pitch);
    // The painter starts on the first page, so a new one is asked for only between pages.
    for (size_t i = 0; i < t.paginas.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        for (const TextoPagina& tx : t.paginas[i].textos) {
            const Pitch p = pitchDoTexto(tx.fontes, t.pitch);
            QFont fonte(QStringLiteral("Courier"));
            fonte.setStyleHint(QFont::Monospace);
            // A Courier character is 0.6 of the font's size wide, so 10 cpi needs 72 / 0.6 = 120
            // pixels for a 72-pixel column.
            fonte.setPixelSize(int(720 / cpi(p) / 0.6));
            fonte.setBold(tx.fontes & negrito);
            painter.setFont(fonte);
            painter.drawText(QPointF(0.25 * 720 + (tx.coluna - 1) * colunaPx, 0.25 * 720 + tx.linha * linhaPx), tx.texto);
        }
    }
    painter.end();
}

// Drops a job still open, then checks the port before the last job's model is replaced. `aberto_`
// is set last, so a failure on the way leaves the printer closed, and `Cancelar` removes any work
// file already made.
void TextPrinter::Abrir()
{
    Cancelar();
    if (destino == Destino::Porta)
        porta.verifica();
    // The settings are copied, so changing the public fields later does not touch the open job.
    // One empty page is there from the start, which `ImpF` needs for back().
    trabalho_ = TrabalhoTexto{FonteTamanhoPadrao, TamanhoQteColunas, TamanhoQteLinhas, TamanhoQteLPP, {PaginaTexto{}}};
    ultimoArquivo_.clear();
    paginasGravadas_ = 0;
    if (destino == Destino::Porta) {
        // The port's pages go to a work file as they are finished, so a long
        // job keeps one page in memory. The file is the job's own (the name
        // plus a unique part): two jobs of one user at once never share it.
        const QFileInfo nome(nomeSeguro(nomeTrabalho));
        // "impressao.prn" becomes "impressao-XXXXXX.prn"; QTemporaryFile puts the unique part in
        // place of the X's.
        const QString modelo = nome.completeBaseName() + QStringLiteral("-XXXXXX") +
                               (nome.suffix().isEmpty() ? QString() : QLatin1Char('.') + nome.suffix());
        try {
            trabalhoAberto_ = std::make_unique<QTemporaryFile>(QDir(privateFolder()).filePath(modelo));
        } catch (const PrivateFolderError& e) {
            throw Error(e.message());
        }
        if (!trabalhoAberto_->open())
            throw Error(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + trabalhoAberto_->fileTemplate() +
                        QStringLiteral(": ") + trabalhoAberto_->errorString());
        // The real name exists only once the file is open.
        arquivoTrabalho_ = trabalhoAberto_->fileName();
        gravaTrabalho(cabecalhoEscP(trabalho_));
    }
    aberto_ = true;
}

void TextPrinter::gravaTrabalho(const QByteArray& bytes)
{
    if (trabalhoAberto_->write(bytes) != bytes.size())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + arquivoTrabalho_ +
                    QStringLiteral(": ") + trabalhoAberto_->errorString());
}

// The texts are cleared only after the write succeeded. The page itself stays and is reused, so a
// port job holds a single page throughout.
void TextPrinter::gravaPaginaAtual()
{
    QByteArray b;
    acrescentaPaginaEscP(b, trabalho_, trabalho_.paginas.back());
    gravaTrabalho(b);
    ++paginasGravadas_;
    trabalho_.paginas.back().textos.clear();
}

void TextPrinter::ImpF(int linha, int coluna, const QString& texto, unsigned fontes)
{
    if (!aberto_)
        throw Error(QStringLiteral("A impressão não foi aberta."));
    trabalho_.paginas.back().textos.push_back({linha, std::max(coluna, 1), texto, fontes});
}

void TextPrinter::Novapagina()
{
    if (!aberto_)
        throw Error(QStringLiteral("A impressão não foi aberta."));
    if (trabalhoAberto_)
        gravaPaginaAtual();
    else
        trabalho_.paginas.emplace_back();
}

bool TextPrinter::Setup()
{
    ++setups_;
    if (confirmaSetup)
        return confirmaSetup();
    Message m;
    m.caption = QStringLiteral("Impressora");
    m.text = QStringLiteral("Confirma a impressão?");
    m.type = MsgType::Confirmation;
    m.buttons = mbOK | mbCancel;
    return messages().show(m) == mrOk;
}

// Also run by `Abrir`, the destructor and a failed `Fechar`, so it must cope with no open job. The
// page model is left as it was.
void TextPrinter::Cancelar()
{
    aberto_ = false;
    if (trabalhoAberto_) {
        trabalhoAberto_->close();
        trabalhoAberto_->remove();
        trabalhoAberto_.reset();
    }
}

// `aberto_` falls before the hand-over, so after a failure a second call just returns, and the job
// still counts as ended.
void TextPrinter::Fechar()
{
    if (!aberto_)
        return;
    aberto_ = false;
    ++fechados_;
    // A job with no text at all has no page to print.
    if (paginasGravadas_ == 0 && trabalho_.paginas.size() == 1 && trabalho_.paginas.front().textos.empty())
        trabalho_.paginas.clear();
    switch (destino) {
    case Destino::Guardar:
        break;
    case Destino::Porta: {
        // True only when the job had no text and no finished page; the work file then holds just
        // the header and is not sent.
        const bool vazio = trabalho_.paginas.empty() && paginasGravadas_ == 0;
        try {
            if (!trabalho_.paginas.empty())
                gravaPaginaAtual();
            // Flushed apart from the close so that a write error, such as a full disk, is reported
            // before the port gets the file.
            if (!trabalhoAberto_->flush())
                throw Error(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + arquivoTrabalho_ +
                            QStringLiteral(": ") + trabalhoAberto_->errorString());
            trabalhoAberto_->close();
            if (!vazio)
                ultimoArquivo_ = porta.envia(arquivoTrabalho_);
        } catch (...) {
            Cancelar();
            throw;
        }
        // Destroying the QTemporaryFile deletes the work file; `ultimoArquivo_` keeps the name the
        // port returned.
        trabalhoAberto_.reset();
        break;
    }
    case Destino::Pdf:
        gravaPdfTexto(trabalho_, arquivoPdf);
        break;
    }
}

} // namespace kf::report
