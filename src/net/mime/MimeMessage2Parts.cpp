// MimeMessage2: the tree of sub-parts. A message chooses its own depth, so nothing here recurses.

#include "base/Ascii.h"
#include "net/mime/MimeMessage2.h"

#include <functional>

namespace Zandrel {

namespace {

constexpr std::string_view kHtml = "text/html";

// Each slot of `m_parts` is taken to hold an entity, so `getPart` is dereferenced unchecked for an
// index below `getNumParts`. The pointer that comes back is not const even when `entity` is.
template <class Test>
MimeMessage2* firstPart(const MimeMessage2& entity, Test test) {
    for (int index = 0; index < entity.getNumParts(); ++index) {
        if (test(*entity.getPart(index)))
            return entity.getPart(index);
    }
    return nullptr;
}

/// The first entity below `top` that passes `test`, depth first, looking only inside those that pass `mayEnter`.
template <class Test, class MayEnter>
MimeMessage2* findBelow(const MimeMessage2& top, Test test, MayEnter mayEnter) {
    std::vector<MimeMessage2*> pending;
    const auto enter = [&](const MimeMessage2& entity) {
        // Pushed last to first, so that the first part is popped first. With parts A and B, and A1
        // inside A, the visits run A, A1, B.
        for (int index = entity.getNumParts() - 1; index >= 0; --index)
            pending.push_back(entity.getPart(index));
    };
    enter(top);
    while (!pending.empty()) {
        MimeMessage2* entity = pending.back();
        pending.pop_back();
        // The test comes before `mayEnter`, so an entity that may not be entered can still be the
        // result.
        if (test(*entity))
            return entity;
        if (mayEnter(*entity))
            enter(*entity);
    }
    return nullptr;
}

template <class Test>
bool anyInTree(const MimeMessage2& top, Test test) {
    // `findBelow` leaves `top` itself out, hence the separate test.
    return test(top) || findBelow(top, test, [](const MimeMessage2&) { return true; });
}

bool isHtml(const MimeMessage2& entity) {
    return ascii::equalsNoCase(entity.getContentType(), kHtml);
}

// Looser than `isHtml`: the type only has to contain the text somewhere.
bool mentionsHtml(const MimeMessage2& entity) {
    return ascii::findNoCase(entity.getContentType(), kHtml) != std::string_view::npos;
}

/// The HTML among the alternatives of `entity`, or else the entity itself if it is HTML.
template <class Entity>
Entity* htmlOf(Entity& entity) {
    // Only direct parts are considered, and HTML sent as an attachment does not count as the
    // alternative to show.
    if (entity.isMultipartAlternative())
        return firstPart(entity, [](const MimeMessage2& part) { return isHtml(part) && !part.isAttachment(); });
    return isHtml(entity) ? &entity : nullptr;
}

} // namespace

// A null part is dropped here, because the loops over the parts dereference each one.
void MimeMessage2::insertPart(int index, std::unique_ptr<MimeMessage2> part) {
    if (part)
        m_parts.insertAt(index, std::move(part));
}

// When there is nothing to put in, or no part at `index`, the argument goes back to the caller and
// the tree is unchanged.
std::unique_ptr<MimeMessage2> MimeMessage2::replacePart(int index, std::unique_ptr<MimeMessage2> part) {
    if (!part || !getPart(index))
        return part;
    return m_parts.setAt(index, std::move(part));
}

void MimeMessage2::deleteAllParts() {
    // Each part leaves its own parts to this entity before it goes.
    while (const std::unique_ptr<MimeMessage2> part = m_parts.pop()) {
        // Moving the grandchildren up means that each part is destroyed without parts of its own,
        // so a deep tree does not run a chain of nested destructors. The loop ends when `pop`
        // yields null.
        for (auto& orphan : part->m_parts.removeAllNoDelete())
            m_parts.appendPtr(std::move(orphan));
    }
}

// In AppleDouble the first part holds the Macintosh file information and the second the file's
// data, hence index 1.
std::unique_ptr<MimeMessage2> MimeMessage2::takeAppleDoubleDataFork() {
    return hasType("multipart/appledouble") ? removePart(1) : nullptr;
}

bool MimeMessage2::hasType(std::string_view mediaType) const {
    return ascii::equalsNoCase(m_type.mediaType, mediaType);
}

bool MimeMessage2::isMultipart() const {
    return ascii::startsWithNoCase(m_type.mediaType, "multipart");
}

bool MimeMessage2::isSignaturePart() const {
    return hasType("application/pkcs7-signature") || hasType("application/x-pkcs7-signature");
}

bool MimeMessage2::isPkcs7Mime() const {
    return hasType("application/pkcs7-mime") || hasType("application/x-pkcs7-mime");
}

MimeMessage2* MimeMessage2::signedPart() const {
    if (!isMultipartSigned() || m_parts.empty())
        return nullptr;
    // Usually the content comes first and the signature second. If part 0 is the signature, the
    // content is looked for at index 1.
    return getPart(getPart(0)->isSignaturePart() ? 1 : 0);
}

// Any PKCS #7 entity not declared as signed-data counts as encrypted, one without an smime-type
// included.
bool MimeMessage2::isEncrypted() const {
    return isPkcs7Mime() && !isOpaqueSigned();
}

bool MimeMessage2::isOpaqueSigned() const {
    return isPkcs7Mime() && ascii::equalsNoCase(m_type.smimeType, "signed-data");
}

bool MimeMessage2::isAttachment() const {
    return ascii::equalsNoCase(m_disposition.type, "attachment");
}

bool MimeMessage2::containsEncrypted() const {
    return anyInTree(*this, [](const MimeMessage2& entity) { return entity.isEncrypted(); });
}

bool MimeMessage2::containsSigned() const {
    return anyInTree(*this,
                     [](const MimeMessage2& entity) { return entity.isMultipartSigned() || entity.isOpaqueSigned(); });
}

// Starts below this entity, so a multipart/related message does not find itself.
MimeMessage2* MimeMessage2::findRelatedPart() {
    return findBelow(*this, std::mem_fn(&MimeMessage2::isMultipartRelated), std::mem_fn(&MimeMessage2::isMultipart));
}

// Goes down one level per turn, always into the first multipart. In
// mixed(related(alternative(plain, html)), pdf) the first turn finds neither alternatives nor HTML
// and moves to related; the second finds the alternative, and `htmlOf` picks its second part.
MimeMessage2* MimeMessage2::findHtmlPart() {
    MimeMessage2* entity = this;
    while (!entity->isMultipartAlternative()) {
        // Alternatives win over a plain HTML part on the same level, and their answer is final:
        // null if they hold no HTML.
        if (MimeMessage2* alternatives = firstPart(*entity, std::mem_fn(&MimeMessage2::isMultipartAlternative)))
            return htmlOf(*alternatives);
        if (MimeMessage2* html = firstPart(*entity, mentionsHtml))
            return html;
        MimeMessage2* container = firstPart(*entity, std::mem_fn(&MimeMessage2::isMultipart));
        if (!container)
            break;
        entity = container;
    }
    return htmlOf(*entity);
}

// Follows only the first part at each level, unlike `findHtmlPart`. The body is appended to `out`,
// which stays untouched when the result is false.
bool MimeMessage2::getHtmlBody(DataBuffer& out) const {
    const MimeMessage2* entity = this;
    while (!entity->isMultipartAlternative() && entity->getNumParts() > 0)
        entity = entity->getPart(0);
    const MimeMessage2* html = htmlOf(*entity);
    if (html)
        out.append(html->m_body.view());
    return html != nullptr;
}

} // namespace Zandrel
