// The members of `ClsXml` that encrypt and zip its content, with services that lie beside and above its floor.

#include "charset/ContentCoding.h"
#include "compress/pipeline/PipelineHelp.h"
#include "crypto/ClsAesInterop.h"
#include "crypto/cipher/Rijndael2.h"
#include "foundation/FileSys.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"
#include "zip/entry/ClsZipEntry2.h"

namespace Zandrel {
namespace {

// The messages up here are each used by at least two members; a message that only one member needs
// stands at its call.
constexpr const char* kCannotZip = "Failed to append data to Zip";
constexpr const char* kNotBase64 = "Failed to decode base64 data";
constexpr const char* kNothingToUnzip = "Failed to append compressed data";
constexpr const char* kCannotUnzip = "Failed to unzip data";
constexpr const char* kCannotSign = "Signing of XML content is not supported";

// Each step works on `data` in place, and leaves it of no use after a failure.

bool deflate(DataBuffer& data, const char* failure, LogBase& log) {
    // The input moves to a buffer of its own, because `data` is about to receive the output. After
    // a failure the plain bytes are therefore no longer in `data`.
    const DataBuffer plain = std::exchange(data, {});
    // The call reports a checksum and two sizes, which are not passed on. The stored content
    // therefore carries no length or checksum taken from them.
    std::uint32_t crc = 0;
    std::uint64_t deflatedSize = 0;
    std::uint64_t plainSize = 0;
    return PipelineHelp().deflateMemoryToBuffer(plain.view(), data, crc, deflatedSize, plainSize,
                                                ClsZipEntry2::kDefaultLevel) ||
           log.fail(failure);
}

// Empty input is a failure with its own message, so that the log tells "nothing there" from
// "damaged". `decryptWith`, by contrast, lets empty data pass.
bool inflate(DataBuffer& data, const char* whenEmpty, const char* whenDamaged, LogBase& log) {
    if (data.empty())
        return log.fail(whenEmpty);
    const DataBuffer deflated = std::exchange(data, {});
    return PipelineHelp().inflateMemoryToBuffer(deflated.view(), data) || log.fail(whenDamaged);
}

// Everything but the password stays as a new `ClsAesInterop` has it. `decryptWith` builds its
// object the same way, so a setting changed here must be changed there too, or stored content no
// longer decrypts.
void encryptWith(const char* password, DataBuffer& data) {
    ClsAesInterop aes;
    aes.put_Password(password);
    aes.EncryptBytes(data, data);
}

/// `DecryptBytes` trusts the padding, which is the only sign of a wrong password in data without a header.
bool decryptUnframed(const ClsAesInterop& aes, DataBuffer& data) {
    // Key and key length are taken from `aes`, so its password must be set before this is called.
    DataBuffer key;
    aes.GetKey(key);
    Rijndael2 cipher;
    cipher.setKeyLength(aes.get_KeyLength());
    cipher.setKey(key);
    // The length is checked first, since whole blocks are needed: with blocks of 16 bytes, 40
    // bytes leave 8 over and are refused before any decryption.
    return data.getSize() % cipher.blockSize() == 0 && cipher.padDecrypt(data, data) != Rijndael2::kBadPadding;
}

bool decryptWith(const char* password, DataBuffer& data, LogBase& log) {
    ClsAesInterop aes;
    aes.put_Password(password);
    // Looked up before decrypting, since that overwrites `data`. The answer picks the path: data
    // that begins with the header goes to `DecryptBytes`, and other data to the stricter padding
    // check.
    const bool isFramed = CryptHeader::begins(data.view());
    return data.empty() || (isFramed ? aes.DecryptBytes(data, data) : decryptUnframed(aes, data)) ||
           log.fail("Failed to decrypt data, the password is wrong or the data is damaged");
}

// The caller gives the message, so that the log fits the operation that failed. The node is only
// read.
bool loadBase64(const TreeNode& node, DataBuffer& data, const char* failure, LogBase& log) {
    return ContentCoding::decodeBase64ToDb(node.content(), data) || log.fail(failure);
}

// Encrypted or deflated bytes may hold values that XML text cannot, so they enter the tree as
// Base64. This replaces the content the node had.
void storeBase64(TreeNode& node, const DataBuffer& data) {
    node.setContent(ContentCoding().encodeBase64Alloc(data.view()));
}

void moveChildren(TreeNode& from, TreeNode& to) {
    // The references hold the children between their removal from one parent and their arrival at
    // the other. Their order is kept, and they come after children that `to` already has.
    std::vector<NodeRef> children;
    for (const auto& child : from.children())
        children.emplace_back(child.get());
    from.removeAllChildren(); // all at once, since taking them from the front would shift the rest each time
    for (const NodeRef& child : children)
        to.appendChild(*child);
}

} // namespace

// Without content there is nothing to do, which counts as success. A second call encrypts the
// Base64 text of the first, so it takes two calls of `DecryptContent` to get back.
bool ClsXml::EncryptContent(const char* password) {
    if (!m_node->hasContent())
        return true;
    const auto context = LogContext::forOperation(m_log, "EncryptContent");
    DataBuffer data(m_node->content());
    encryptWith(password, data);
    storeBase64(*m_node, data);
    return true;
}

bool ClsXml::DecryptContent(const char* password) {
    if (!m_node->hasContent())
        return true;
    const auto context = LogContext::forOperation(m_log, "DecryptContent");
    DataBuffer data;
    if (!loadBase64(*m_node, data, "Failed to decrypt data, Base64 data is invalid", m_log) ||
        !decryptWith(password, data, m_log))
        return false;
    // Reached only when decoding and decryption have both worked, so a refused password leaves the
    // encrypted content in place.
    m_node->setContentBytes(data.view());
    return true;
}

bool ClsXml::SignContent(const char* /*signer*/) {
    const auto context = LogContext::forOperation(m_log, "SignContent");
    return m_log.fail(kCannotSign);
}

// Fails for the same reason as `SignContent`, so false says nothing about whether a signature
// matches.
bool ClsXml::VerifyContent(const char* /*signer*/) {
    const auto context = LogContext::forOperation(m_log, "VerifyContent");
    return m_log.fail(kCannotSign);
}

bool ClsXml::SetBinaryContent(const DataBuffer& bytes, bool zip, bool encrypt, const char* password) {
    const auto context = LogContext::forOperation(m_log, "SetBinaryContent");
    // A copy, because the steps below work in place and the caller's bytes must stay as they are.
    DataBuffer data = bytes;
    // Zipping comes before encryption, since encrypted bytes hardly compress. `GetBinaryContent`
    // undoes the steps in the opposite order.
    if (zip && !deflate(data, "Failed to append data to Zip object", m_log))
        return false;
    if (encrypt)
        encryptWith(password, data);
    storeBase64(*m_node, data);
    return true;
}

bool ClsXml::SetBinaryContentFile(const char* path, bool zip, bool encrypt, const char* password) {
    DataBuffer bytes;
    // The context lives only as long as this `if`, so it is closed before `SetBinaryContent` opens
    // its own of the same name.
    if (const auto context = LogContext::forOperation(m_log, "SetBinaryContent"); !bytes.loadFileUtf8(path, m_log))
        return false;
    return SetBinaryContent(bytes, zip, encrypt, password);
}

// The flags and the password must match those given to `SetBinaryContent`, as nothing in the node
// records them. A node without content gives true and leaves `out` untouched.
bool ClsXml::GetBinaryContent(DataBuffer& out, bool unzip, bool decrypt, const char* password) const {
    if (!m_node->hasContent())
        return true;
    const auto context = LogContext::forOperation(m_log, "GetBinaryContent");
    DataBuffer data;
    if (!loadBase64(*m_node, data, kNotBase64, m_log) || (decrypt && !decryptWith(password, data, m_log)) ||
        (unzip && !inflate(data, "Failed append compressed data", kCannotUnzip, m_log)))
        return false;
    // `out` changes only here, after each step asked for has worked.
    out.takeFrom(data);
    return true;
}

bool ClsXml::SaveBinaryContent(const char* path, bool unzip, bool decrypt, const char* password) const {
    // Stays empty when the node has no content; that is no failure, so the file is then written
    // with no bytes.
    DataBuffer bytes;
    if (!GetBinaryContent(bytes, unzip, decrypt, password))
        return false;
    const auto context = LogContext::forOperation(m_log, "SaveBinaryContent");
    return FileSys::writeFileUtf8(path, bytes.view(), m_log);
}

bool ClsXml::ZipContent() {
    if (!m_node->hasContent())
        return true;
    const auto context = LogContext::forOperation(m_log, "ZipContent");
    DataBuffer data(m_node->content());
    if (!deflate(data, kCannotZip, m_log))
        return false;
    storeBase64(*m_node, data);
    m_node->setCdata(true);
    return true;
}

bool ClsXml::ZipTree() {
    const auto context = LogContext::forOperation(m_log, "ZipTree");
    StringBuffer text;
    // The whole element is written out, its own tag included, so that `UnzipTree` has a single
    // root to parse.
    m_node->toXml(text);
    DataBuffer data(text.view());
    if (!deflate(data, kCannotZip, m_log))
        return false;
    // Only after deflating has worked, so that a failure leaves the tree whole. The children are
    // already in `data` by now.
    RemoveAllChildren();
    storeBase64(*m_node, data);
    m_node->setCdata(true);
    return true;
}

bool ClsXml::UnzipContent() {
    if (!m_node->hasContent())
        return true;
    const auto context = LogContext::forOperation(m_log, "UnzipContent");
    DataBuffer data;
    if (!loadBase64(*m_node, data, kNotBase64, m_log) || !inflate(data, kNothingToUnzip, kCannotUnzip, m_log))
        return false;
    // The node keeps its Base64 text until the data has been decoded and inflated.
    m_node->setContentBytes(data.view());
    return true;
}

bool ClsXml::UnzipTree() {
    if (!m_node->hasContent())
        return true;
    const auto context = LogContext::forOperation(m_log, "UnzipTree");
    DataBuffer data;
    if (!loadBase64(*m_node, data, kNotBase64, m_log) ||
        !inflate(data, kNothingToUnzip, "Failed to unzip compressed data", m_log))
        return false;
    // The parsed root stands for this node as it was when zipped. Parsing comes before any change,
    // so text that does not parse leaves the node as it is.
    const NodeRef root = TreeNode::parseXmlString(data.text(), m_log, nullptr, true);
    if (!root)
        return m_log.fail("Failed to parse unzipped XML");
    // Content and children are taken over from the root, but not its tag or attributes: this node
    // keeps those it has.
    m_node->setContent(root->content());
    moveChildren(*root, *m_node);
    return true;
}

// The members ending in X pass the UTF-8 form of their strings to the member of the same name
// without it, where the checks and the logging are done.
bool ClsXml::EncryptContentX(const XString& password) {
    return EncryptContent(password.getUtf8());
}

bool ClsXml::DecryptContentX(const XString& password) {
    return DecryptContent(password.getUtf8());
}

bool ClsXml::SetBinaryContentX(const DataBuffer& bytes, bool zip, bool encrypt, const XString& password) {
    return SetBinaryContent(bytes, zip, encrypt, password.getUtf8());
}

bool ClsXml::SetBinaryContentFileX(const XString& path, bool zip, bool encrypt, const XString& password) {
    return SetBinaryContentFile(path.getUtf8(), zip, encrypt, password.getUtf8());
}

bool ClsXml::GetBinaryContentX(DataBuffer& out, bool unzip, bool decrypt, const XString& password) const {
    return GetBinaryContent(out, unzip, decrypt, password.getUtf8());
}

bool ClsXml::SaveBinaryContentX(const XString& path, bool unzip, bool decrypt, const XString& password) const {
    return SaveBinaryContent(path.getUtf8(), unzip, decrypt, password.getUtf8());
}

} // namespace Zandrel
