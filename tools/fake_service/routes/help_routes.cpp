/*
 * Hands out a signed link to an invite PDF and serves the PDF behind that link. The POST handler
 * joins the service's API base URL, the file path and a fixed signature; the GET handler compares
 * the signature and builds the document anew for each request it accepts. Nothing is stored
 * between the two calls.
 */
#include "routes/help_routes.h"

#include "fake_service.h"

#include <QJsonObject>
#include <QList>

namespace fake {

namespace {

const QString kInviteSignature = QStringLiteral("demo-7f3a9c");

// A one-page PDF with the owner's name and join link, its cross-reference
// table counted from the bytes written, so a viewer opens it.
QByteArray invitePdf()
{
    const QByteArray text = "BT /F1 24 Tf 72 720 Td (Join Priya Raman) Tj 0 -36 Td /F1 14 Tf "
                            "(Scan the code or open velmorin.example/join/priya) Tj ET";
    // The order here is the object numbering: the first entry is written as object 1, so
    // references such as "2 0 R" break if entries are moved.
    const QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R ")
            + "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is written: the header is 9 bytes, so object 1 starts at 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A cross-reference entry must be exactly 20 bytes, hence the ten padded digits and the space
    // before the newline.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

void installHelpRoutes(FakeService &service)
{
    FakeService *self = &service;
    service.route(Host::Api, "POST", QStringLiteral("/supporters/onboarding-pdf"), [self](const Request &) {
        const QString link = self->baseUrl(Host::Api) + QStringLiteral("/supporters/onboarding-pdf/file?signature=")
            + kInviteSignature;
        return Response::json(QJsonObject {
            { "status", "success" }, { "data", QJsonObject { { "signedUrl", link }, { "expiresInSeconds", 900 } } } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/supporters/onboarding-pdf/file"), [](const Request &request) {
        // A missing signature reads as an empty string and gets the same 403 as a wrong one.
        if (request.query.queryItemValue(QStringLiteral("signature")) != kInviteSignature)
            return Response::json(QJsonObject { { "message", "This link has expired." } }, 403);
        return Response::text(invitePdf(), 200, "application/pdf");
    });
}

} // namespace fake
