// The tour viewer of the demo pages. It shows one panorama picture as a virtual tour: the picture
// fills the window's height and moves sideways by itself, and the visitor drags it either way
// with the mouse or a finger. A full tour (360 degrees) wraps round without a seam; a partial
// one stops at its ends, where the movement by itself turns back.
//
// A page holds
//     <div id="tour" data-image="demo.ecw" data-degrees="135"></div>
//     <script src="tourviewer.js"></script>
// The picture is found relative to the page; nothing is fetched from anywhere else. While the
// picture loads, #tour carries data-state="loading", then "ready" or "failed".
(function () {
    "use strict";

    // The movement by itself, in window heights per second.
    var SPEED = 0.2;

    var style = document.createElement("style");
    style.textContent =
        "html, body { margin: 0; height: 100%; overflow: hidden; background: #000; }\n" +
        "#tour { position: relative; height: 100%; overflow: hidden; cursor: grab;\n" +
        "        touch-action: none; user-select: none; -webkit-user-select: none; }\n" +
        "#tour.dragging { cursor: grabbing; }\n" +
        "#tour img { position: absolute; top: 0; left: 0; max-width: none; display: block;\n" +
        "            pointer-events: none; -webkit-user-drag: none; }\n" +
        "#tour .message { position: absolute; top: 50%; width: 100%; text-align: center;\n" +
        "                 transform: translateY(-50%); color: #bbb; font: 13px sans-serif; }";
    document.head.appendChild(style);

    function start(tour) {
        var wraps = Number(tour.getAttribute("data-degrees")) >= 360;
        var picture = document.createElement("img");
        var copies = [picture];
        var width = 0;      // the picture's shown width, in CSS pixels
        var offset = 0;     // where the window's left edge lies on the shown picture
        var direction = 1;  // +1: the picture moves to the left, showing what lies right of it
        var drag = null;
        var lastTime = null;

        picture.alt = "";
        tour.setAttribute("data-state", "loading");
        tour.appendChild(picture);

        function viewWidth() { return tour.clientWidth; }
        function viewHeight() { return tour.clientHeight; }

        // The largest offset of a partial tour: its right end at the window's right edge.
        function lastOffset() { return Math.max(0, width - viewWidth()); }

        function settle() {
            if (wraps) {
                offset = ((offset % width) + width) % width;
            } else {
                offset = Math.min(Math.max(offset, 0), lastOffset());
            }
        }

        function layout() {
            var height = viewHeight();
            if (!picture.naturalHeight || !height) {
                return;
            }
            var share = width ? offset / width : 0;
            width = Math.max(1, Math.round(picture.naturalWidth * height / picture.naturalHeight));
            offset = share * width;
            // A full tour needs enough copies side by side to cover the window at any offset.
            var needed = wraps ? Math.ceil(viewWidth() / width) + 1 : 1;
            while (copies.length < needed) {
                var copy = picture.cloneNode(false);
                tour.appendChild(copy);
                copies.push(copy);
            }
            while (copies.length > needed) {
                tour.removeChild(copies.pop());
            }
            copies.forEach(function (img) {
                img.style.width = width + "px";
                img.style.height = height + "px";
            });
            settle();
            draw();
        }

        function draw() {
            var left;
            if (wraps) {
                left = -Math.round(offset);
            } else if (width <= viewWidth()) {
                left = Math.round((viewWidth() - width) / 2);
            } else {
                left = -Math.round(offset);
            }
            copies.forEach(function (img, k) {
                img.style.transform = "translateX(" + (left + k * width) + "px)";
            });
        }

        function step(time) {
            if (lastTime !== null && !drag && width) {
                var seconds = Math.min(time - lastTime, 100) / 1000;
                offset += direction * SPEED * viewHeight() * seconds;
                if (!wraps) {
                    if (offset >= lastOffset()) {
                        direction = -1;
                    } else if (offset <= 0) {
                        direction = 1;
                    }
                }
                settle();
                draw();
            }
            lastTime = time;
            window.requestAnimationFrame(step);
        }

        tour.addEventListener("pointerdown", function (event) {
            if (!width || event.button > 0) {
                return;
            }
            drag = { id: event.pointerId, x: event.clientX, offset: offset, moved: 0 };
            tour.classList.add("dragging");
            try {
                tour.setPointerCapture(event.pointerId);
            } catch (e) {
                // A pointer the browser does not track cannot be captured; the drag still works.
            }
            event.preventDefault();
        });

        window.addEventListener("pointermove", function (event) {
            if (!drag || event.pointerId !== drag.id) {
                return;
            }
            drag.moved = drag.x - event.clientX;
            offset = drag.offset + drag.moved;
            settle();
            draw();
        });

        function endDrag(event) {
            if (!drag || event.pointerId !== drag.id) {
                return;
            }
            // The movement by itself goes on the way the visitor dragged.
            if (drag.moved !== 0) {
                direction = drag.moved > 0 ? 1 : -1;
            }
            drag = null;
            tour.classList.remove("dragging");
        }
        window.addEventListener("pointerup", endDrag);
        window.addEventListener("pointercancel", endDrag);
        window.addEventListener("resize", layout);

        picture.addEventListener("load", function () {
            tour.setAttribute("data-state", "ready");
            layout();
            window.requestAnimationFrame(step);
        });
        picture.addEventListener("error", function () {
            tour.setAttribute("data-state", "failed");
            tour.removeChild(picture);
            var message = document.createElement("div");
            message.className = "message";
            message.textContent = "There is no tour picture to show.";
            tour.appendChild(message);
        });
        picture.src = tour.getAttribute("data-image");
    }

    var tour = document.getElementById("tour");
    if (tour) {
        start(tour);
    }
})();
